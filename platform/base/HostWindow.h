// The host window: what the library asks of the program's window without linking the window
// layer: the main window's handle and place, the primary screen's size, handling the pending
// messages and repainting one window. The window layer (platform/ui) installs its answers when
// its application object is made; a program that links no window layer gets those of a program
// without a window: no main window, pumping does nothing, repainting finds no window, and the
// screen is what the system reports (0 by 0 on POSIX, where only a window toolkit can tell;
// GetSystemMetrics on Windows).
//
//   kwbase::HostWindow& host = kwbase::HostWindow::TheSeam().Current();
//   kwbase::WindowBounds main;
//   if (host.ShownMainWindowBounds(main)) { /* main.left, main.top, main.width, main.height */ }
//   host.ProcessMessages();
//
// Errors: nothing raises. Thread safety: the seam is thread-safe (see Seam.h); the members are
// called on the thread that runs the windows.
#pragma once

#include <cstdint>

#include "platform/base/Seam.h"
#include "platform/base/SystemTypes.h"

namespace kwbase {

// A window's outer frame on the screen, in pixels.
struct WindowBounds {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

struct ScreenSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class HostWindow {
 public:
  HostWindow() = default;
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  virtual ~HostWindow() = default;

  // The main window's handle; null when there is none.
  virtual HWND MainWindow() = 0;
  // True, with bounds set to the main window's frame, when there is a main window and it is
  // shown; false, with bounds unchanged, otherwise.
  virtual bool ShownMainWindowBounds(WindowBounds& bounds) = 0;
  // The primary screen's size in pixels.
  virtual ScreenSize PrimaryScreenSize() = 0;
  // Handles every pending message of the calling thread's windows, then returns.
  virtual void ProcessMessages() = 0;
  // Paints what is pending of window now; true when window is a live window of this host.
  virtual bool Repaint(HWND window) = 0;

  // The host in use: the window layer's once it is installed, else the system's (see above).
  static Seam<HostWindow>& TheSeam();
};

// The primary screen's size as the system reports it to a program without a window toolkit:
// 0 by 0 on POSIX, GetSystemMetrics(SM_CXSCREEN, SM_CYSCREEN) on Windows (per OS).
ScreenSize SystemScreenSize();

}  // namespace kwbase

// UpdateWindow: paints what is pending of a window now.
#if defined(_WIN32)
// The system's own (user32).
KW_SYSTEM_API BOOL KW_WINAPI UpdateWindow(HWND window);
#else
// Asks the host window to repaint window (HostWindow::Repaint): true when the handle is a live
// window, false for null, a stale or a foreign handle, and always false without a window layer.
bool UpdateWindow(HWND window);
#endif
