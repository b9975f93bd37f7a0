// The C run-time's atol as it behaves where long is 32 bits.
#include "platform/text/Atol32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Runs a table of texts through Atol32, then checks a null pointer and a string holding a zero
// byte.
TEST(Atol32, ConvertsAsCAtolIn32Bits) {
  struct Row {
    const char* in;
    std::int32_t out;
  };
  // Values out of range wrap modulo 2^32 instead of stopping at the limits: 4294967297 leaves 1,
  // and -2147483649 comes round to 2147483647.
  const Row rows[] = {
      {"abc", 0},
      {" 12x", 12},
      {"-1", -1},
      {"+7", 7},
      {"\t\n\v\f\r 42", 42},
      {"", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MIN},
      {"4294967295", -1},
      {"4294967296", 0},
      {"4294967297", 1},
      {"-2147483649", INT32_MAX},
      {"99999999999999999999", 1661992959},
      {"+-5", 0},
      {" - 5", 0},
      {"12 34", 12},
      {"\xA0"
       "5",
       0},
      {"007", 7},
      {"-0", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in);
    EXPECT_EQ(Atol32(row.in), row.out);
  }
  EXPECT_EQ(static_cast<std::uint32_t>(Atol32("-1")), 0xFFFFFFFFu);
  EXPECT_EQ(Atol32(static_cast<const char*>(nullptr)), 0);
  // The explicit length of 5 keeps the zero byte and the "34" in the string.
  EXPECT_EQ(Atol32(std::string("12\0"
                               "34",
                               5)),
            12);  // the text ends at its first zero byte
}

}  // namespace
