// kwbase::Clock: the current time and the conversions between a time and local broken-down time,
// as a service in the seam shape (Seam.h), so that the date routines are tested with a fixed
// clock or a conversion that fails.
//
//   kwbase::Clock& clock = kwbase::Clock::TheSeam().Current();
//   std::tm local{};
//   if (!clock.ToLocal(clock.Now(), local)) { /* local.tm_year + 1900 is this year */ }
//
// Times are 64-bit seconds since 1970-01-01 00:00:00 UTC, so the current time never wraps. Local
// time is the machine's zone as the C library knows it (TZ, else the system's), read again at
// every conversion. Errors: std::error_code, empty on success; nothing raises.
// Thread safety: the seam is thread-safe (Seam.h); the system's members may run on several
// threads at once, but not while TZ is being changed.
#pragma once

#include <cstdint>
#include <ctime>
#include <system_error>

#include "platform/base/Seam.h"

namespace kwbase {

class Clock {
 public:
  Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;
  virtual ~Clock() = default;

  // The current time (the C library's time).
  virtual std::int64_t Now();

  // Sets local to the local broken-down time of time (localtime_r, or localtime_s on Windows,
  // after the zone is read again). std::errc::value_too_large when the system cannot convert
  // time (beyond its time_t; on Windows also any time before 1970); local is then unspecified.
  virtual std::error_code ToLocal(std::int64_t time, std::tm& local);

  // Sets time to the time of the local broken-down time local, as mktime makes it: out-of-range
  // fields are carried over, tm_isdst -1 lets the library decide, and local is normalised.
  // std::errc::value_too_large, with time unchanged and local unspecified, when the time cannot
  // be represented; a result of -1 (one second before 1970-01-01 00:00:00 UTC) is a time like any
  // other.
  virtual std::error_code FromLocal(std::tm& local, std::int64_t& time);

  // The clock in use: the installed one, else the system's.
  static Seam<Clock>& TheSeam();
};

}  // namespace kwbase
