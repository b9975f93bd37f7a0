// Windows: the work area is the system's, whatever the host window reports.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/base/Seam.h"
#include "platform/shell/WorkArea.h"

namespace {

// Compares the work area with the rectangle SystemParametersInfoW reports while a fake host claims
// a 10 by 10 screen, so an answer taken from the host would differ. The last checks want an area
// that is not empty and ends within the primary screen.
struct FakeHost : kwbase::HostWindow {
  HWND MainWindow() override { return nullptr; }
  bool ShownMainWindowBounds(kwbase::WindowBounds&) override { return false; }
  kwbase::ScreenSize PrimaryScreenSize() override { return kwbase::ScreenSize{10, 10}; }
  void ProcessMessages() override {}
  bool Repaint(HWND) override { return false; }
};

TEST(WorkArea, IsTheSystemsWorkAreaWithinTheScreen) {
  RECT system{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &system, 0));
  FakeHost host;
  kwbase::ScopedOverride<kwbase::HostWindow> use(host);
  const kwbase::WindowBounds area = kwshell::WorkArea();
  EXPECT_EQ(area.left, system.left);
  EXPECT_EQ(area.top, system.top);
  // A RECT's right and bottom lie just outside it, so the plain difference is the size.
  EXPECT_EQ(area.width, system.right - system.left);
  EXPECT_EQ(area.height, system.bottom - system.top);
  EXPECT_GT(area.width, 0);
  EXPECT_GT(area.height, 0);
  EXPECT_LE(area.left + area.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(area.top + area.height, GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace
