// The C library's clock and local-time conversions that the date and time routines use, behind
// one replaceable seam, so that their failures can be tested without a failing machine.
//
//   const TKwTimeSeam saved = KwTimeSeam();
//   KwTimeSeam().ToLocal = [](std::int64_t, std::tm*) { return false; };
//   KwTimeToDate("%Y", 0);               // "": the conversion was rejected
//   KwTimeSeam() = saved;
//
// Times here are 64-bit seconds since 1970-01-01 00:00:00 UTC, so that the current time is never
// wrapped; the routines of DateTime.h narrow them to their signed 32-bit times. Local time is the
// machine's local time zone as the C library knows it (TZ, else the system's zone), read again at
// every conversion.
//
// Errors: reported by results (false, -1); nothing raises.
#pragma once

#include <cstdint>
#include <ctime>

struct TKwTimeSeam {
  // The current time (the C library's time).
  std::int64_t (*Now)();
  // Fills *local with the local broken-down time of time (localtime_r, after tzset); false when
  // the conversion rejects the time.
  bool (*ToLocal)(std::int64_t time, std::tm* local);
  // The time of the local broken-down time *local (mktime: out-of-range fields are carried over,
  // tm_isdst -1 lets the library decide, *local is normalised); -1 when it cannot be represented,
  // which is also the value of the time one second before 1970-01-01 00:00:00 UTC.
  std::int64_t (*FromLocal)(std::tm* local);
};

// The C library's functions.
TKwTimeSeam KwSystemTimeSeam();

// The seam in use: the C library's until changed. Not guarded: change it only while no date or
// time routine runs.
TKwTimeSeam& KwTimeSeam();
