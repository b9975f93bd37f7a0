// InternetConnected and GetWinRect: the connection state and placing a window over the main one,
// within the work area.
#include <cstdint>

#include "kwlib/sys/Shell.h"
#include "platform/base/HostWindow.h"
#include "platform/shell/Connection.h"
#include "platform/shell/WorkArea.h"

// Reports the system's connection state by the call's result alone, and computes a window's corner
// from bounds fetched anew on each call, keeping nothing between calls.
bool InternetConnected() {
  DWORD state = 0;
  return InternetGetConnectedState(&state, 0) != 0;
}

void GetWinRect(TPoint& point, std::int32_t width, std::int32_t height) {
  kwbase::HostWindow& host = kwbase::HostWindow::TheSeam().Current();
  const kwbase::WindowBounds area = kwshell::WorkArea();
  // Widened before adding, so the edge is summed in 64 bits.
  const std::int64_t areaRight = static_cast<std::int64_t>(area.left) + area.width;
  const std::int64_t areaBottom = static_cast<std::int64_t>(area.top) + area.height;
  kwbase::WindowBounds main;
  std::int64_t x = 0;
  std::int64_t y = 0;
  if (!host.ShownMainWindowBounds(main)) {
    x = area.left + (static_cast<std::int64_t>(area.width) - width) / 2;
    y = area.top + (static_cast<std::int64_t>(area.height) - height) / 2;
  } else {
    x = main.left + (static_cast<std::int64_t>(main.width) - width) / 2;
    if (x < area.left) x = area.left;
    // Runs after the left clamp, so this one wins for an oversized window: area 0 to 800, width
    // 1000, x raised to 0, then lowered to -200.
    if (x > areaRight - width) x = areaRight - width;
    y = main.top + (static_cast<std::int64_t>(main.height) - height) / 2;
    if (y < area.top) y = area.top;
    // With area bottom 600, height 100 and y 540, the limit 500 applies.
    if (y > areaBottom - height) y = areaBottom - height;
  }
  point.x = static_cast<std::int32_t>(x);
  point.y = static_cast<std::int32_t>(y);
}
