// InternetConnected and GetWinRect: the connection state and placing a window over the main one.
#include <cstdint>

#include "kwlib/sys/Shell.h"
#include "platform/base/HostWindow.h"
#include "platform/shell/Connection.h"

bool InternetConnected() {
  DWORD state = 0;
  return InternetGetConnectedState(&state, 0) != 0;
}

void GetWinRect(TPoint& point, std::int32_t width, std::int32_t height) {
  kwbase::HostWindow& host = kwbase::HostWindow::TheSeam().Current();
  const kwbase::ScreenSize screen = host.PrimaryScreenSize();
  const std::int64_t screenWidth = screen.width;
  const std::int64_t screenHeight = screen.height;
  kwbase::WindowBounds main;
  std::int64_t x = 0;
  std::int64_t y = 0;
  if (!host.ShownMainWindowBounds(main)) {
    x = (screenWidth - width) / 2;
    y = (screenHeight - height) / 2;
  } else {
    x = main.left + (static_cast<std::int64_t>(main.width) - width) / 2;
    if (x < 0) x = 0;
    if (x > screenWidth - width) x = screenWidth - width;
    y = main.top + (static_cast<std::int64_t>(main.height) - height) / 2;
    if (y < 0) y = 0;
    if (y > screenHeight - height) y = screenHeight - height;
  }
  point.x = static_cast<std::int32_t>(x);
  point.y = static_cast<std::int32_t>(y);
}
