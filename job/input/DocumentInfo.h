// The user name and the creation-date string that fill the document
// information automatically.
#pragma once

#include <windows.h>

#include <ctime>
#include <string>

// The name of the user the process runs as; empty when it cannot be had.
std::string GetLogonUserName();
// The current local time and the offset from UTC in force at that moment
// (daylight saving time included), as in "2009-06-30T14:05:09-05'00'".
std::string GetPdfDateString();
// The bias in minutes (UTC = local + bias) between a moment in UTC and the
// same moment in local time.
long BiasBetween(const SYSTEMTIME& utc, const SYSTEMTIME& local);
// The calendar fields of a SYSTEMTIME as a std::tm.
std::tm ToTm(const SYSTEMTIME& time);
// The same text for a given local time (null: not available, so the date and
// time part is empty) and a time-zone bias in minutes (UTC = local + bias).
std::string FormatPdfDateString(const std::tm* localTime, long biasMinutes);
