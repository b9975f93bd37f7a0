// POSIX: the host window's system answers (no screen without a window toolkit) and UpdateWindow,
// which only the window layer's host can honour.
#include "platform/base/HostWindow.h"

namespace kwbase {

ScreenSize SystemScreenSize() { return ScreenSize{}; }

}  // namespace kwbase

bool UpdateWindow(HWND window) { return kwbase::HostWindow::TheSeam().Current().Repaint(window); }
