// TPoint: a point on the screen in pixels, as the platform's interfaces pass window positions.
//
//   TPoint at{200, 100};
//
// Plain value type; no behaviour lives here. Thread safety: thread-compatible.
#pragma once

#include <cstdint>

struct TPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};
