// Windows: the system's clock and local-time conversions through the C runtime: time, _tzset,
// localtime_s and mktime (all 64-bit there). The runtime converts no time before 1970-01-01
// 00:00:00 UTC, so there mktime's -1 is always a failure.
#include <ctime>

#include "platform/base/Clock.h"

namespace kwbase {

std::int64_t Clock::Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::error_code Clock::ToLocal(std::int64_t time, std::tm& local) {
  const auto t = static_cast<std::time_t>(time);
  if (static_cast<std::int64_t>(t) != time) return std::make_error_code(std::errc::value_too_large);
  _tzset();  // TZ is read again at every conversion, as on POSIX
  if (localtime_s(&local, &t) != 0) return std::make_error_code(std::errc::value_too_large);
  return {};
}

std::error_code Clock::FromLocal(std::tm& local, std::int64_t& time) {
  const std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1)) return std::make_error_code(std::errc::value_too_large);
  time = static_cast<std::int64_t>(t);
  return {};
}

}  // namespace kwbase
