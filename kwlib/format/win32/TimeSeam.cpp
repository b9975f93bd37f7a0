// Windows clock and local-time conversions for the time seam: the C runtime's time, _tzset,
// localtime_s and mktime (all 64-bit there). The runtime converts no time before 1970-01-01
// 00:00:00 UTC; such a time is rejected as the seam's contract allows.
#include "kwlib/format/TimeSeam.h"

#include <ctime>

namespace {

std::int64_t SystemNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

bool SystemToLocal(std::int64_t time, std::tm* local) {
  const std::time_t t = static_cast<std::time_t>(time);
  if (static_cast<std::int64_t>(t) != time) return false;  // a time_t narrower than the time
  _tzset();  // TZ is read again at every conversion, as on POSIX
  return localtime_s(local, &t) == 0;
}

std::int64_t SystemFromLocal(std::tm* local) {
  return static_cast<std::int64_t>(std::mktime(local));
}

}  // namespace

TKwTimeSeam KwSystemTimeSeam() { return TKwTimeSeam{SystemNow, SystemToLocal, SystemFromLocal}; }
