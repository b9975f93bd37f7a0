// The clock service: the system's clock is the C library's, its conversions go there and back,
// and an installed clock is the one readers see.
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

TEST(ClockTest, TheSystemsNowIsTheCLibrarys) {
  kwbase::Clock& system = kwbase::Clock::TheSeam().System();
  const std::int64_t before = std::time(nullptr);
  const std::int64_t now = system.Now();
  const std::int64_t after = std::time(nullptr);
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

TEST(ClockTest, LocalTimeGoesThereAndBack) {
  kwbase::Clock& system = kwbase::Clock::TheSeam().System();
  for (const std::int64_t time : {std::int64_t{86400}, std::int64_t{1700000000}}) {
    SCOPED_TRACE(time);
    std::tm local{};
    ASSERT_FALSE(system.ToLocal(time, local));
    local.tm_isdst = -1;
    std::int64_t back = 0;
    ASSERT_FALSE(system.FromLocal(local, back));
    EXPECT_EQ(back, time);
  }
}

TEST(ClockTest, AnImpossibleLocalTimeIsAnErrorAndLeavesTheTime) {
  std::tm local{};
  local.tm_year = 2147483647;  // and 100 years more: a year no broken-down time can hold
  local.tm_mon = 1200;
  local.tm_mday = 31;
  local.tm_isdst = -1;
  std::int64_t time = 42;
  EXPECT_EQ(kwbase::Clock::TheSeam().System().FromLocal(local, time), std::errc::value_too_large);
  EXPECT_EQ(time, 42);
}

class Stopped : public kwbase::Clock {
 public:
  std::int64_t Now() override { return 1700000000; }
};

TEST(ClockTest, AnInstalledClockIsTheOneReadersSee) {
  Stopped stopped;
  {
    kwbase::ScopedOverride<kwbase::Clock> use(stopped);
    EXPECT_EQ(kwbase::Clock::TheSeam().Current().Now(), 1700000000);
  }
  EXPECT_EQ(&kwbase::Clock::TheSeam().Current(), &kwbase::Clock::TheSeam().System());
}

}  // namespace
