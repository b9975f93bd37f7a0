// POSIX clock and local-time conversions for the time seam: time, tzset, localtime_r, mktime.
#include "kwlib/format/TimeSeam.h"

#include <ctime>

namespace {

std::int64_t SystemNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

bool SystemToLocal(std::int64_t time, std::tm* local) {
  const std::time_t t = static_cast<std::time_t>(time);
  if (static_cast<std::int64_t>(t) != time) return false;  // a time_t narrower than the time
  tzset();  // localtime_r need not look at TZ again by itself; localtime does
  return localtime_r(&t, local) != nullptr;
}

std::int64_t SystemFromLocal(std::tm* local) {
  return static_cast<std::int64_t>(std::mktime(local));
}

}  // namespace

TKwTimeSeam KwSystemTimeSeam() { return TKwTimeSeam{SystemNow, SystemToLocal, SystemFromLocal}; }
