// The host-window seam: the system's answers until the window layer installs its own.
#include "platform/base/HostWindow.h"

namespace kwbase {

namespace {

// A program without a window: only the screen's size comes from the system (per OS).
class NoWindow final : public HostWindow {
 public:
  HWND MainWindow() override { return nullptr; }
  bool ShownMainWindowBounds(WindowBounds& /*bounds*/) override { return false; }
  ScreenSize PrimaryScreenSize() override { return SystemScreenSize(); }
  void ProcessMessages() override {}
  bool Repaint(HWND /*window*/) override { return false; }
};

HostWindow& SystemHostWindow() {
  static NoWindow host;
  return host;
}

}  // namespace

Seam<HostWindow>& HostWindow::TheSeam() {
  static Seam<HostWindow> seam(SystemHostWindow);
  return seam;
}

}  // namespace kwbase
