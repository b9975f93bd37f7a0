// POSIX: the work area is the host window's whole primary screen.
#include <gtest/gtest.h>

#include "platform/base/Seam.h"
#include "platform/shell/WorkArea.h"

namespace {

// Checks the work area twice: with no host in place, where it must be empty, and with a fake host
// whose 1024 by 768 screen must come back at the origin.
struct FakeHost : kwbase::HostWindow {
  kwbase::ScreenSize screen{1024, 768};
  HWND MainWindow() override { return nullptr; }
  bool ShownMainWindowBounds(kwbase::WindowBounds&) override { return false; }
  kwbase::ScreenSize PrimaryScreenSize() override { return screen; }
  void ProcessMessages() override {}
  bool Repaint(HWND) override { return false; }
};

TEST(WorkArea, IsTheHostsScreenAtTheOrigin) {
  const kwbase::WindowBounds none = kwshell::WorkArea();  // no window layer: 0 by 0
  EXPECT_EQ(none.left, 0);
  EXPECT_EQ(none.top, 0);
  EXPECT_EQ(none.width, 0);
  EXPECT_EQ(none.height, 0);
  FakeHost host;
  // Put in place only after the first call, so that one runs without a host; declared after host,
  // it is destroyed first.
  kwbase::ScopedOverride<kwbase::HostWindow> use(host);
  const kwbase::WindowBounds area = kwshell::WorkArea();
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.width, 1024);
  EXPECT_EQ(area.height, 768);
}

}  // namespace
