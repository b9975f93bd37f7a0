// Test helper: the finest step of the file times this system keeps: a nanosecond on POSIX,
// 100 nanoseconds on Windows. A time set through the file layer reads back cut down to it.
//
//   EXPECT_EQ(got.Nanoseconds, 999999999 - 999999999 % kwtest::kFileTimeUnitNs);
#pragma once

#include <cstdint>

namespace kwtest {

#if defined(_WIN32)
inline constexpr std::int32_t kFileTimeUnitNs = 100;
#else
inline constexpr std::int32_t kFileTimeUnitNs = 1;
#endif

// ns cut down to the system's step.
inline constexpr std::int32_t InFileTimeUnits(std::int32_t ns) { return ns - ns % kFileTimeUnitNs; }

}  // namespace kwtest
