// Tests of the host window without a window layer (this suite links none): the answers of a
// program that has no window, and a host installed in front of the seam.
#include "platform/base/HostWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(HostWindow, WithoutAWindowLayerThereIsNoWindow) {
  kwbase::HostWindow& host = kwbase::HostWindow::TheSeam().Current();
  EXPECT_EQ(host.MainWindow(), nullptr);
  kwbase::WindowBounds bounds{1, 2, 3, 4};
  EXPECT_FALSE(host.ShownMainWindowBounds(bounds));
  EXPECT_EQ(bounds.left, 1);
  EXPECT_EQ(bounds.height, 4);
  const kwbase::ScreenSize screen = host.PrimaryScreenSize();
  EXPECT_EQ(screen.width, kwbase::SystemScreenSize().width);
  EXPECT_EQ(screen.height, kwbase::SystemScreenSize().height);
  host.ProcessMessages();  // nothing to handle
  EXPECT_FALSE(host.Repaint(nullptr));
  EXPECT_FALSE(UpdateWindow(nullptr));
}

struct OneWindow : kwbase::HostWindow {
  HWND window = reinterpret_cast<HWND>(&pumps);
  int pumps = 0;
  HWND MainWindow() override { return window; }
  bool ShownMainWindowBounds(kwbase::WindowBounds& bounds) override {
    bounds = kwbase::WindowBounds{10, 20, 300, 200};
    return true;
  }
  kwbase::ScreenSize PrimaryScreenSize() override { return kwbase::ScreenSize{800, 600}; }
  void ProcessMessages() override { ++pumps; }
  bool Repaint(HWND w) override { return w == window; }
};

TEST(HostWindow, AnInstalledHostAnswersUntilItsScopeEnds) {
  OneWindow one;
  {
    kwbase::ScopedOverride<kwbase::HostWindow> use(one);
    kwbase::HostWindow& host = kwbase::HostWindow::TheSeam().Current();
    EXPECT_EQ(host.MainWindow(), one.window);
    EXPECT_EQ(host.PrimaryScreenSize().width, 800);
    host.ProcessMessages();
    EXPECT_EQ(one.pumps, 1);
  }
  EXPECT_EQ(kwbase::HostWindow::TheSeam().Current().MainWindow(), nullptr);
}

}  // namespace
