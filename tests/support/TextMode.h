// Test helper: what a line feed written to a file opened in text mode becomes there: "\n" on
// POSIX, "\r\n" on Windows, whose C runtime writes a carriage return before it.
//
//   EXPECT_EQ(ReadBytes("test.log"), std::string("message") + kwtest::kTextModeLineEnd);
#pragma once

namespace kwtest {

#if defined(_WIN32)
inline constexpr char kTextModeLineEnd[] = "\r\n";
#else
inline constexpr char kTextModeLineEnd[] = "\n";
#endif

}  // namespace kwtest
