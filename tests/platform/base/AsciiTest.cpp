// The ASCII byte classes against the C library's classification in the "C" locale, over every
// byte value.
#include "platform/base/Ascii.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace {

TEST(AsciiTest, EveryByteAgreesWithTheCLocale) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char c = static_cast<char>(b);
    // Bytes from 128 up must belong to no class and pass through case mapping unchanged, whatever
    // the C library says of them. The C functions get the int b, since c can be negative there.
    const bool ascii = b < 128;
    EXPECT_EQ(kwbase::IsDigit(c), ascii && std::isdigit(b) != 0);
    EXPECT_EQ(kwbase::IsHexDigit(c), ascii && std::isxdigit(b) != 0);
    EXPECT_EQ(kwbase::IsLetter(c), ascii && std::isalpha(b) != 0);
    EXPECT_EQ(kwbase::ToLowerAscii(c), ascii ? static_cast<char>(std::tolower(b)) : c);
    EXPECT_EQ(kwbase::ToUpperAscii(c), ascii ? static_cast<char>(std::toupper(b)) : c);
    // strchr also finds the terminator of its set, so without the b != 0 test the zero byte would
    // count as blank.
    const bool inBlank = b != 0 && std::strchr(" \t\r\n", b) != nullptr;
    EXPECT_EQ(kwbase::IsBlank(c), inBlank);
    EXPECT_EQ(kwbase::IsSpaceTabOrCr(c), inBlank && b != '\n');
    EXPECT_EQ(kwbase::IsSpaceOrTab(c), b == ' ' || b == '\t');
    EXPECT_EQ(kwbase::IsCSpace(c), ascii && std::isspace(b) != 0);
    int hex = -1;
    // For 'F' this gives 'f' - 'a' + 10 = 15; a byte that is no hex digit keeps -1.
    if (ascii && std::isxdigit(b)) hex = std::isdigit(b) ? b - '0' : std::tolower(b) - 'a' + 10;
    EXPECT_EQ(kwbase::HexValue(c), hex);
  }
}

}  // namespace
