// The clock on POSIX: local time follows TZ, and the time one second before 1970 converts like
// any other although mktime gives -1 for it.
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "tests/support/TimeZone.h"

namespace {

TEST(ClockTest, LocalTimeFollowsTheZone) {
  kwtest::ScopedTimeZone zone("KST-9");
  std::tm local{};
  ASSERT_FALSE(kwbase::Clock::TheSeam().System().ToLocal(0, local));
  EXPECT_EQ(local.tm_year, 70);
  EXPECT_EQ(local.tm_hour, 9);
}

TEST(ClockTest, TheSecondBefore1970IsATime) {
  kwtest::ScopedTimeZone zone("UTC0");
  std::tm local{};
  local.tm_year = 69;
  local.tm_mon = 11;
  local.tm_mday = 31;
  local.tm_hour = 23;
  local.tm_min = 59;
  local.tm_sec = 59;
  local.tm_isdst = -1;
  std::int64_t time = 0;
  EXPECT_FALSE(kwbase::Clock::TheSeam().System().FromLocal(local, time));
  EXPECT_EQ(time, -1);
  EXPECT_EQ(local.tm_wday, 3);  // a Wednesday
}

}  // namespace
