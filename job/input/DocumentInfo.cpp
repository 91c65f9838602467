#include "job/input/DocumentInfo.h"

#include "framework/Text.h"

#include <windows.h>

#include <cstring>

std::string GetLogonUserName() {
    // A name of more than 259 characters makes the call fail: the result is
    // then empty rather than cut.
    wchar_t name[260] = {};
    DWORD size = 260;
    if (!::GetUserNameW(name, &size)) return std::string();
    return fw::Narrow(std::wstring(name, wcsnlen(name, 260)));
}

std::string FormatPdfDateString(const std::tm* localTime, long biasMinutes) {
    std::string text;
    if (localTime) {
        // The pattern gives 19 characters; a result that would not fit makes
        // strftime return 0, and the date and time part stays empty.
        char dateTime[64] = {};
        if (std::strftime(dateTime, sizeof dateTime, "%Y-%m-%dT%H:%M:%S", localTime) > 0) {
            text = dateTime;
        }
    }
    const long long bias = biasMinutes;
    text += bias >= 0 ? '-' : '+';
    std::string hours = std::to_string((bias >= 0 ? bias : -bias) / 60);
    if (hours.size() < 2) hours.insert(0, 1, '0');
    text += hours;
    text += "'00'";
    return text;
}

namespace {

long long Minutes(const SYSTEMTIME& time) {
    FILETIME file = {};
    if (!::SystemTimeToFileTime(&time, &file)) return 0;
    const unsigned long long ticks =
        (static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
    return static_cast<long long>(ticks / 600000000ULL);  // 100-ns ticks per minute
}

}  // namespace

long BiasBetween(const SYSTEMTIME& utc, const SYSTEMTIME& local) {
    return static_cast<long>(Minutes(utc) - Minutes(local));
}

std::tm ToTm(const SYSTEMTIME& time) {
    std::tm tm = {};
    tm.tm_year = time.wYear - 1900;
    tm.tm_mon = time.wMonth - 1;
    tm.tm_mday = time.wDay;
    tm.tm_hour = time.wHour;
    tm.tm_min = time.wMinute;
    tm.tm_sec = time.wSecond;
    tm.tm_wday = time.wDayOfWeek;
    return tm;
}

std::string GetPdfDateString() {
    // One conversion of this moment gives both the local time written and
    // the offset in force then, daylight saving time included, so the two
    // cannot disagree at a change-over.
    SYSTEMTIME utc = {};
    ::GetSystemTime(&utc);
    SYSTEMTIME local = {};
    if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return FormatPdfDateString(nullptr, 0);
    }
    const std::tm localTime = ToTm(local);
    return FormatPdfDateString(&localTime, BiasBetween(utc, local));
}
