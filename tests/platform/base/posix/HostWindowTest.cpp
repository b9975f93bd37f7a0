// Tests of the host window's POSIX half: no screen without a window toolkit, and UpdateWindow,
// which the host decides.
#include "platform/base/HostWindow.h"

#include <gtest/gtest.h>

namespace {

struct RepaintsOne : kwbase::HostWindow {
  HWND live = reinterpret_cast<HWND>(&asked);
  int asked = 0;
  HWND MainWindow() override { return live; }
  bool ShownMainWindowBounds(kwbase::WindowBounds&) override { return false; }
  kwbase::ScreenSize PrimaryScreenSize() override { return kwbase::ScreenSize{}; }
  void ProcessMessages() override {}
  bool Repaint(HWND window) override {
    ++asked;
    return window == live;
  }
};

TEST(HostWindow, ThereIsNoScreenWithoutAWindowToolkit) {
  EXPECT_EQ(kwbase::SystemScreenSize().width, 0);
  EXPECT_EQ(kwbase::SystemScreenSize().height, 0);
}

TEST(HostWindow, UpdateWindowAsksTheHost) {
  RepaintsOne host;
  kwbase::ScopedOverride<kwbase::HostWindow> use(host);
  EXPECT_TRUE(UpdateWindow(host.live));
  EXPECT_FALSE(UpdateWindow(nullptr));
  EXPECT_EQ(host.asked, 2);
}

}  // namespace
