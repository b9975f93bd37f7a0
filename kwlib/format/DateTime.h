// Date and time text: formatting a time through a strftime format, decoding compact date and time
// texts, re-writing a compact date-time text through a placeholder format, and turning one into
// a time.
//
//   ParseDate("20240115103000", "YYYY-MM-DD HH24:MI:SS");   // "2024-01-15 10:30:00"
//   ParseTime("0930", "HH:MI");                             // "09:30"
//   int y, m, d;
//   DecodeDate("2024/01/15", y, m, d);                      // true; 2024, 1, 15
//   KwTimeToDate("%Y-%m-%d", 0);                            // "1970-01-01" where local time is UTC
//
// A time is a signed 32-bit count of seconds since 1970-01-01 00:00:00 UTC, converted to and from
// local time by kwbase::Clock (platform/base/Clock.h: the C library's localtime_r and mktime). A
// compact date is YYYYMMDD, a compact time HHMMSS, a compact date-time both run together (14
// characters); "-" and "/" may stand in a date, "-", "/" and ":" in a time. Texts and formats are
// read up to their first zero byte; bytes above 127 are never digits nor separators.
// Errors: nothing raises; each routine says what it gives on failure.
// Thread safety: keeps no state; safe from any thread where the clock is (Clock.h). ParseDate
// and ParseTime match their placeholders as bIgnoreCase says (kwlib/text/Replace.h).
#pragma once

#include <cstdint>
#include <string>

// The local time of time formatted through the C strftime with format. A text of 100 characters
// or more is returned whole (the 100-byte area grows) up to 65535 characters; a longer one (only
// reachable with huge field widths), an empty format, a format whose output is empty, and a time
// that the local-time conversion rejects give the empty text.
std::string KwTimeToDate(std::string format, std::int32_t time);

// As KwTimeToDate (note the opposite order of the arguments), except that a time of 0 or less is
// first replaced by the current time.
std::string DecodeTime(std::int32_t time, std::string format);

// Decodes a compact date: every "-" and "/" is removed, the rest right-aligned in 8 characters
// (a longer text is not cut), characters 1-4, 5-6 and 7-8 trimmed of blanks and control
// characters and converted as atol does (leading digits after an optional sign, 0 without any;
// a value past 32 bits wraps). year, month and day are always written. True when all three are
// above 0; there is no upper bound (month 13 passes) and no century is added to a short year.
// A short text loses characters at the front of the year: "2024115" gives 202, 41, 15.
// "2024.01.15" gives month 0 and false; the empty text gives 0, 0, 0 and false.
bool DecodeDate(std::string text, int& year, int& month, int& day);

// Decodes a compact time: hour, minute and second are set to 0; every "-", "/" and ":" is
// removed, the rest left-aligned in 6 characters (a longer text is not cut), characters 1-2, 3-4
// and 5-6 trimmed as in DecodeDate. False, with all three 0, when the hour characters are empty;
// otherwise they are converted as in DecodeDate, stored, and the result is true. No range check:
// a short text loses trailing fields ("930" gives 93, 0, 0); "10:30" gives 10, 30, 0.
bool DecodeTime(std::string text, int& hour, int& minute, int& second);

// Re-writes a compact date-time text through format. Placeholders, filled in this order, every
// occurrence (with the matching rules of Str_Replace): "YYYY" the year ("%04d"), "YY" the year
// modulo 100 ("%02d"), "MM" the month, "DD" the day, "HH24" and "HH" the hour (24-hour, no 12-hour
// form), "MI" the minute, "SS" the second (each at least 2 digits, zero-filled). A date field of 0
// or less, or a time field below 0, is missing and fills its placeholders with nothing.
// The empty text gives the empty text. A text of more than 14 characters leaves every field
// missing; otherwise it is left-aligned in 14 characters, characters 1-8 are decoded as a date (0
// for a part without digits) and 9-14 as a time (0 when blank), and the placeholders are filled.
// The result is empty unless its length is that of format, less 2 when format holds "HH24": so a
// missing field, a field wider than its placeholder, or "HH24" twice, gives the empty text. A
// format without placeholders comes back unchanged for any non-empty text.
//
//   ParseDate("20240115103000", "YY/MM/DD");                // "24/01/15"
std::string ParseDate(std::string text, std::string format);

// Re-writes a compact time text through format: the whole text is decoded as by DecodeTime (0, 0,
// 0 when it finds no hour), "HH24", "HH", "MI" and "SS" are filled (date placeholders stay as
// they are), and the length test of ParseDate applies. The empty text gives the empty text.
std::string ParseTime(std::string text, std::string format);

// The time of a compact date-time text read as local time: the digits are extracted as by
// GetStrToNum (a leading "-" survives and still counts when the ninth character is located), the
// digit text decoded by DecodeDate and its characters from the ninth on by DecodeTime, and the
// fields given to mktime (daylight saving decided by the library; out-of-range fields such as
// month 13 carried over). Returns -1 when mktime cannot represent the date, or when its time does
// not fit the signed 32 bits (before 1901-12-13 20:45:52 or after 2038-01-19 03:14:07 UTC): never
// a wrapped value. So every text without an 8-digit date gives -1. A date before 1970 within that
// range gives its negative time, and the one second before 1970-01-01 00:00:00 UTC is itself -1.
std::int32_t StringToTime(std::string text);
