// Test helper: ScopedTimeZone sets TZ for a scope and has the C library read it again, at the
// start and once TZ is back as it was (or unset again) at the end.
//
//   kwtest::ScopedTimeZone zone("KST-9");   // local time is UTC + 9 hours in this scope
//
// For POSIX tests: the zone rules ("EST5EDT,M3.2.0,M11.1.0") are the POSIX C library's.
// Thread safety: not thread-safe; the environment and the zone are the process's.
#pragma once

#include <ctime>

#include "tests/support/Environment.h"

namespace kwtest {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) : zone_("TZ", zone) { tzset(); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  struct ReadAgainAtTheEnd {
    ~ReadAgainAtTheEnd() { tzset(); }
  };
  ReadAgainAtTheEnd readAgain_;  // destroyed last, once TZ is back
  ScopedEnv zone_;
};

}  // namespace kwtest
