// The dictionary's file form on POSIX: FIFOs, sockets and devices neither loaded nor saved and
// never waited for, and a /proc file that reports no size loaded whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kwlib/Kwhash.h"
#include "tests/platform/files/posix/SpecialFiles.h"
#include "tests/support/TempFolder.h"

namespace {

class PosixKwhashFileTest : public ::testing::Test {
 protected:
  TempFolder tmp;
};

TEST_F(PosixKwhashFileTest, WhatIsNoRegularFileIsNeitherLoadedNorSavedAndNothingWaits) {
  kwfstest::MakeFifo(tmp / "fifo");
  kwfstest::MakeFifo(tmp / "open-fifo");
  kwfstest::BoundSocket socket(tmp / "socket");
  // A reader and writer at once on one FIFO: opening it never waits, reading it would, and
  // what a save wrote into it would vanish.
  const int both = ::open((tmp / "open-fifo").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(both, 0);
  struct Case {
    const char* label;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"a FIFO nobody writes or reads", tmp / "fifo"},
      {"a FIFO held open", tmp / "open-fifo"},
      {"a device", "/dev/zero"},
      {"a socket", tmp / "socket"},
  };
  kwfstest::HangGuard guard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TKwHash dict(4);
    dict.Set("keep", "me");
    EXPECT_EQ(dict.LoadFromFile(c.name.c_str()), 0);
    EXPECT_EQ(dict.Count(), 1);
    if (c.name.rfind("/dev/", 0) != 0) {  // never try to replace a device
      EXPECT_EQ(dict.SaveToFile(c.name.c_str()), 0);
    }
  }
  char byte = 0;
  EXPECT_EQ(::read(both, &byte, 1), -1) << "bytes went into the FIFO";
  ::close(both);
  EXPECT_TRUE(kwfstest::IsFifo(tmp / "fifo"));
  EXPECT_TRUE(kwfstest::IsFifo(tmp / "open-fifo"));
}

TEST_F(PosixKwhashFileTest, AProcFileOfZeroBytesReportedIsLoadedWhole) {
  // Its lines are "Name:<tab>value"; the size the system reports for it is 0.
  TKwHash dict(16);
  dict.SetMask(':');
  EXPECT_EQ(dict.LoadFromFile("/proc/self/status"), 1);
  ASSERT_NE(dict.Get("Pid", false), nullptr);
  EXPECT_EQ(std::string(dict.Get("Pid", false)), std::to_string(::getpid()));
  EXPECT_NE(dict.Get("Name", false), nullptr);
}

}  // namespace
