// The clock service's seam, common to every system; the system's members are per OS.
#include "platform/base/Clock.h"

namespace kwbase {

namespace {

Clock& SystemClock() {
  static Clock system;
  return system;
}

}  // namespace

Seam<Clock>& Clock::TheSeam() {
  static Seam<Clock> seam(&SystemClock);
  return seam;
}

}  // namespace kwbase
