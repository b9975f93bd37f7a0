// ASCII byte classes, each named for the set it tests, independent of the C locale. Every
// routine takes any char (bytes above 127 and the zero byte are in no set below). Thread safety:
// no state; safe from any thread.
//
//   kwbase::IsSpaceOrTab('\t');   // true
//   kwbase::IsBlank('\n');        // true: the library's blank set
#pragma once

namespace kwbase {

// ' ' and '\t': the blanks within one line (the registry's text form, key=value files).
constexpr bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
// ' ', '\t' and '\r': the blanks of a line whose end may carry a carriage return.
constexpr bool IsSpaceTabOrCr(char c) { return IsSpaceOrTab(c) || c == '\r'; }
// ' ', '\t', '\r' and '\n': the library's blank set, wherever it trims.
constexpr bool IsBlank(char c) { return IsSpaceTabOrCr(c) || c == '\n'; }
// ' ', '\t', '\n', '\v', '\f' and '\r': the C locale's white space (isspace), as atol skips it.
constexpr bool IsCSpace(char c) { return IsBlank(c) || c == '\v' || c == '\f'; }
// '0' to '9'.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// '0' to '9', 'a' to 'f', 'A' to 'F'.
constexpr bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// 'A' to 'Z' and 'a' to 'z'.
constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The value of a hex digit (0 to 15), or -1 for any other byte.
constexpr int HexValue(char c) {
  return IsDigit(c)               ? c - '0'
         : (c >= 'a' && c <= 'f') ? c - 'a' + 10
         : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                  : -1;
}
// The ASCII letter in lower or upper case; every other byte unchanged.
constexpr char ToLowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
constexpr char ToUpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

}  // namespace kwbase
