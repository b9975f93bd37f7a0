// Date and time text: strftime formatting, compact date and time decoding, placeholder
// re-writing and the conversion of a compact date-time text to a time.
#include "kwlib/format/DateTime.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

#include "kwlib/format/Comma.h"
#include "kwlib/format/FieldText.h"
#include "kwlib/text/Numbers.h"
#include "kwlib/text/Replace.h"
#include "platform/base/Clock.h"
#include "platform/text/Atol32.h"

namespace {

using kwformat::TrimControls;

// The formatting area starts at 100 bytes and grows, for long texts, up to this size.
constexpr std::size_t kFirstArea = 100;
constexpr std::size_t kLargestArea = 65536;

std::string CutAtZero(const std::string& text) { return std::string(text.c_str()); }

kwbase::Clock& TheClock() { return kwbase::Clock::TheSeam().Current(); }

std::string FormatLocal(std::int64_t time, const std::string& format) {
  std::tm local{};
  if (TheClock().ToLocal(time, local)) return {};
  if (format.empty()) return {};

  // strftime reports 0 both for a text that does not fit and for an empty one: try larger areas
  // before taking 0 as the answer.
  std::vector<char> area(kFirstArea);
  for (;;) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the caller's format is the point here
    const std::size_t written = std::strftime(area.data(), area.size(), format.c_str(), &local);
#pragma GCC diagnostic pop
    if (written > 0) return std::string(area.data(), written);
    if (area.size() >= kLargestArea) return {};
    area.resize(area.size() < 1024 ? 1024 : area.size() * 2);
  }
}

// Characters pos+1 to pos+count of text, cut by GetDataLen and trimmed; text holds pos bytes or
// more.
std::string Field(const std::string& text, std::size_t pos, int count) {
  return TrimControls(GetDataLen(text.c_str() + pos, count, false));
}

std::string RemoveAll(std::string text, const char* chars) {
  for (const char* c = chars; *c != '\0'; ++c) text = Str_Replace(text, std::string(1, *c), "");
  return text;
}

// Every occurrence of placeholder filled with value zero-filled to at least digits digits
// ("%04d", "%02d"), or with nothing when the field is missing.
std::string FillField(const std::string& text, const char* placeholder, bool present, int digits,
                      int value) {
  if (!present) return Str_Replace(text, placeholder, std::string());
  char number[16];
  std::snprintf(number, sizeof number, "%0*d", digits, value);
  return Str_Replace(text, placeholder, number);
}

std::string FillTime(std::string text, int hour, int minute, int second) {
  text = FillField(text, "HH24", hour >= 0, 2, hour);
  text = FillField(text, "HH", hour >= 0, 2, hour);
  text = FillField(text, "MI", minute >= 0, 2, minute);
  return FillField(text, "SS", second >= 0, 2, second);
}

// The filled text when its length is that of the format (less 2 for an "HH24" in it), else "".
std::string CheckLength(const std::string& filled, const std::string& format) {
  std::size_t expected = format.size();
  if (Str_Replace(format, "HH24", "") != format) expected -= 2;
  return filled.size() == expected ? filled : std::string();
}

struct DateTimeFields {
  int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
};

DateTimeFields SplitDateTime(std::string text) {
  DateTimeFields fields;
  if (text.size() > 14) return fields;
  text.append(14 - text.size(), ' ');
  DecodeDate(text.substr(0, 8), fields.year, fields.month, fields.day);
  DecodeTime(text.substr(8, 6), fields.hour, fields.minute, fields.second);
  return fields;
}

}  // namespace

std::string KwTimeToDate(std::string format, std::int32_t time) {
  return FormatLocal(time, CutAtZero(format));
}

std::string DecodeTime(std::int32_t time, std::string format) {
  const std::int64_t when = time > 0 ? time : TheClock().Now();
  return FormatLocal(when, CutAtZero(format));
}

bool DecodeDate(std::string text, int& year, int& month, int& day) {
  std::string date = RemoveAll(CutAtZero(text), "-/");
  if (date.size() < 8) date.insert(0, 8 - date.size(), ' ');
  year = Atol32(Field(date, 0, 4));
  month = Atol32(Field(date, 4, 2));
  day = Atol32(Field(date, 6, 2));
  return year > 0 && month > 0 && day > 0;
}

bool DecodeTime(std::string text, int& hour, int& minute, int& second) {
  hour = minute = second = 0;
  std::string clock = RemoveAll(CutAtZero(text), "-/:");
  if (clock.size() < 6) clock.append(6 - clock.size(), ' ');
  const std::string hourText = Field(clock, 0, 2);
  if (hourText.empty()) return false;
  hour = Atol32(hourText);
  minute = Atol32(Field(clock, 2, 2));
  second = Atol32(Field(clock, 4, 2));
  return true;
}

std::string ParseDate(std::string text, std::string format) {
  text = CutAtZero(text);
  format = CutAtZero(format);
  if (text.empty()) return {};
  const DateTimeFields f = SplitDateTime(text);
  std::string filled = FillField(format, "YYYY", f.year > 0, 4, f.year);
  filled = FillField(filled, "YY", f.year > 0, 2, f.year % 100);
  filled = FillField(filled, "MM", f.month > 0, 2, f.month);
  filled = FillField(filled, "DD", f.day > 0, 2, f.day);
  filled = FillTime(filled, f.hour, f.minute, f.second);
  return CheckLength(filled, format);
}

std::string ParseTime(std::string text, std::string format) {
  text = CutAtZero(text);
  format = CutAtZero(format);
  if (text.empty()) return {};
  int hour = 0, minute = 0, second = 0;
  DecodeTime(text, hour, minute, second);
  return CheckLength(FillTime(format, hour, minute, second), format);
}

std::int32_t StringToTime(std::string text) {
  const std::string digits = GetStrToNum(CutAtZero(text));
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  DecodeDate(digits, year, month, day);
  DecodeTime(digits.size() > 8 ? digits.substr(8) : std::string(), hour, minute, second);

  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  std::int64_t time = -1;
  if (TheClock().FromLocal(local, time)) return -1;
  if (time < std::numeric_limits<std::int32_t>::min() ||
      time > std::numeric_limits<std::int32_t>::max())
    return -1;
  return static_cast<std::int32_t>(time);
}
