// The seam in use for the clock and local-time conversions (common to every system).
#include "kwlib/format/TimeSeam.h"

TKwTimeSeam& KwTimeSeam() {
  static TKwTimeSeam seam = KwSystemTimeSeam();
  return seam;
}
