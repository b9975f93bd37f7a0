// Fuzz target: the date and time texts. The input holds a text and a format apart by the first
// zero byte, after a first byte whose low bit switches case ignoring and whose other bits give a
// time. Local time is UTC through a clock of its own (kwbase::Clock), so every run is the same.
// Decoding never crashes and says true exactly when its fields are usable; re-written texts are
// empty or as long as their format less the "24" of "HH24"; a format without placeholders comes
// back unchanged; a time read from a text and written back as a compact text reads back as the same
// time.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <system_error>

#include "fuzz/FuzzTarget.h"
#include "kwlib/format/DateTime.h"
#include "kwlib/text/Replace.h"
#include "platform/base/Clock.h"

namespace {

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar (month 1 to 12).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

bool ToUtc(std::int64_t time, std::tm* out) {
  const std::time_t t = static_cast<std::time_t>(time);
  const std::tm* utc = std::gmtime(&t);  // the fuzzer runs on one thread
  if (utc == nullptr) return false;
  *out = *utc;
  return true;
}

// A clock whose local time is UTC and whose current time stands still.
class UtcClock : public kwbase::Clock {
 public:
  std::int64_t Now() override { return 1700000000; }
  std::error_code ToLocal(std::int64_t time, std::tm& local) override {
    return ToUtc(time, &local) ? std::error_code()
                               : std::make_error_code(std::errc::value_too_large);
  }
  // mktime for UTC: out-of-range fields carry over, and local is normalised.
  std::error_code FromLocal(std::tm& local, std::int64_t& time) override {
    const std::int64_t months = static_cast<std::int64_t>(local.tm_mon);
    const std::int64_t year = 1900 + static_cast<std::int64_t>(local.tm_year) +
                              (months >= 0 ? months / 12 : (months - 11) / 12);
    const std::int64_t month = ((months % 12) + 12) % 12 + 1;
    const std::int64_t t = (DaysFromCivil(year, month, 1) + local.tm_mday - 1) * 86400 +
                           static_cast<std::int64_t>(local.tm_hour) * 3600 +
                           static_cast<std::int64_t>(local.tm_min) * 60 + local.tm_sec;
    if (!ToUtc(t, &local)) return std::make_error_code(std::errc::value_too_large);
    time = t;
    return {};
  }
};

// Whether format holds a placeholder of ParseDate, as the replacement would find it.
bool HasPlaceholder(const std::string& format) {
  for (const char* p : {"YY", "MM", "DD", "HH", "MI", "SS"}) {
    if (Str_Replace(format, p, "") != format) return true;
  }
  return false;
}

std::size_t ExpectedLength(const std::string& format) {
  return format.size() - (Str_Replace(format, "HH24", "") != format ? 2 : 0);
}

std::string UpToZero(const std::string& s) { return std::string(s.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static UtcClock clock;
  static const kwbase::ScopedOverride<kwbase::Clock> useClock(clock);
  bIgnoreCase = (data[0] & 1) != 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = input.find('\0');
  const std::string text = input.substr(0, split);
  const std::string format = split == std::string::npos ? std::string() : input.substr(split + 1);

  int year = 0, month = 0, day = 0;
  const bool dateOk = DecodeDate(text, year, month, day);
  KW_FUZZ_CHECK(dateOk == (year > 0 && month > 0 && day > 0));
  int hour = -1, minute = -1, second = -1;
  if (!DecodeTime(text, hour, minute, second)) {
    KW_FUZZ_CHECK(hour == 0 && minute == 0 && second == 0);
  }

  // Formats are read up to their first zero byte, as the routines read them.
  const std::string shownFormat = UpToZero(format);
  for (const std::string& written : {ParseDate(text, format), ParseTime(text, format)}) {
    KW_FUZZ_CHECK(written.empty() || written.size() == ExpectedLength(shownFormat));
  }
  if (!text.empty() && !HasPlaceholder(shownFormat)) {
    KW_FUZZ_CHECK(ParseDate(text, format) == shownFormat);
  }

  // The compact form of a time reads back as that time.
  const std::int32_t time = StringToTime(text);
  if (time != -1) {
    const std::string compact = KwTimeToDate("%Y%m%d%H%M%S", time);
    KW_FUZZ_CHECK(compact.size() == 14);
    KW_FUZZ_CHECK(StringToTime(compact) == time);
  }

  // Formatting through any format, with a time from the first byte.
  const auto when = static_cast<std::int32_t>((data[0] >> 1) * 86400 * 97);
  const std::string formatted = KwTimeToDate(shownFormat, when);
  KW_FUZZ_CHECK(formatted.size() <= 65535);
  bIgnoreCase = false;
  return 0;
}
