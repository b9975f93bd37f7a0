// InternetConnected and GetWinRect: the connection state and placing a window over the main one.
#include <cstdint>

#include "kwlib/sys/Shell.h"
#include "platform/shell/Connection.h"
#include "platform/ui/Forms.h"

bool InternetConnected() {
  std::uint32_t state = 0;
  return InternetGetConnectedState(&state, 0);
}

void GetWinRect(TPoint& point, std::int32_t width, std::int32_t height) {
  const std::int64_t screenWidth = Screen->Width();
  const std::int64_t screenHeight = Screen->Height();
  TForm* main = Application->MainForm();
  std::int64_t x = 0;
  std::int64_t y = 0;
  if (main == nullptr || !main->Visible()) {
    x = (screenWidth - width) / 2;
    y = (screenHeight - height) / 2;
  } else {
    x = main->FrameLeft() + (static_cast<std::int64_t>(main->Width()) - width) / 2;
    if (x < 0) x = 0;
    if (x > screenWidth - width) x = screenWidth - width;
    y = main->FrameTop() + (static_cast<std::int64_t>(main->Height()) - height) / 2;
    if (y < 0) y = 0;
    if (y > screenHeight - height) y = screenHeight - height;
  }
  point.x = static_cast<std::int32_t>(x);
  point.y = static_cast<std::int32_t>(y);
}
