// The window layer's host window: reads the global Application and Screen at every call, so a
// test that puts its own application object in place is seen at once.
#include "platform/ui/HostWindowService.h"

#include "platform/ui/Forms.h"
#include "platform/ui/WindowHandle.h"

namespace kwui {

namespace {

class WindowLayerHostWindow final : public kwbase::HostWindow {
 public:
  HWND MainWindow() override { return Application->Handle(); }

  bool ShownMainWindowBounds(kwbase::WindowBounds& bounds) override {
    TForm* main = Application->MainForm();
    if (main == nullptr || !main->Visible()) return false;
    bounds =
        kwbase::WindowBounds{main->FrameLeft(), main->FrameTop(), main->Width(), main->Height()};
    return true;
  }

  kwbase::ScreenSize PrimaryScreenSize() override {
    return kwbase::ScreenSize{Screen->Width(), Screen->Height()};
  }

  void ProcessMessages() override { Application->ProcessMessages(); }

  bool Repaint(HWND window) override { return RepaintWindow(window); }
};

}  // namespace

kwbase::HostWindow& WindowLayerHost() {
  static WindowLayerHostWindow host;
  return host;
}

}  // namespace kwui
