// POSIX: the system's clock and local-time conversions: time, tzset, localtime_r, mktime.
#include <ctime>

#include "platform/base/Clock.h"

namespace kwbase {

std::int64_t Clock::Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::error_code Clock::ToLocal(std::int64_t time, std::tm& local) {
  const auto t = static_cast<std::time_t>(time);
  if (static_cast<std::int64_t>(t) != time) return std::make_error_code(std::errc::value_too_large);
  tzset();  // localtime_r need not look at TZ again by itself; localtime does
  if (localtime_r(&t, &local) == nullptr) return std::make_error_code(std::errc::value_too_large);
  return {};
}

std::error_code Clock::FromLocal(std::tm& local, std::int64_t& time) {
  // mktime gives -1 both for a failure and for the time one second before 1970; it ignores
  // tm_wday and sets it only when it succeeds, so a tm_wday left at -1 tells the two apart.
  local.tm_wday = -1;
  const std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1) && local.tm_wday == -1) {
    return std::make_error_code(std::errc::value_too_large);
  }
  time = static_cast<std::int64_t>(t);
  return {};
}

}  // namespace kwbase
