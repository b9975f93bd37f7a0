// The clock on Windows: the C runtime converts no time before 1970.
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(ClockTest, TimesBefore1970AreRefused) {
  std::tm local{};
  EXPECT_EQ(kwbase::Clock::TheSeam().System().ToLocal(-1, local), std::errc::value_too_large);
}

}  // namespace
