#include "app/DocumentInfo.h"

#include <windows.h>

#include <cstring>

std::string GetLogonUserName() {
    // A name of more than 259 characters makes the call fail: the result is
    // then empty rather than cut.
    char name[260] = {};
    DWORD size = sizeof name;
    if (!::GetUserNameA(name, &size)) return std::string();
    return std::string(name, strnlen(name, sizeof name));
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

std::string GetPdfDateString() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = now == static_cast<std::time_t>(-1) ? nullptr : std::localtime(&now);
    // The standard bias only: daylight saving time is not applied. When the
    // call fails the structure stays zero, as for UTC.
    TIME_ZONE_INFORMATION zone = {};
    ::GetTimeZoneInformation(&zone);
    return FormatPdfDateString(local, zone.Bias);
}
