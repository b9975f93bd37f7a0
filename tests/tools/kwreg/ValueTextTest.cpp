// Tests of the value forms kwreg shows and takes: every type's data as query shows it, and the
// data add makes of /d, with reg add's rules for numbers, hex digits and lists of texts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"
#include "tools/kwreg/ValueText.h"

namespace {

using namespace std::string_literals;
using kwregtool::DataError;

// Checks both directions between a value's raw bytes and its text, with a table of rows for each.
// One test feeds a type and bytes to TypeName and DataText; the other turns a type name into a
// number with ParseType, hands that to ParseData and compares the result code and the bytes. The
// texts are ANSI and the stored strings UTF-16LE, so the fixture sets code page 65001 (UTF-8)
// before each test and puts 0 back afterwards.
class ValueText : public ::testing::Test {
 protected:
  void SetUp() override { SetACP(65001); }
  void TearDown() override { SetACP(0); }
};

TEST_F(ValueText, DataAsQueryShowsIt) {
  struct Row {
    std::uint32_t type;
    std::string data;
    std::string type_name;
    std::string shown;
  };
  // The s suffix keeps a literal's full length; without it the string would end at its first zero
  // byte. REG_QWORD is stored low byte first, so 90 78 56 34 12 00 00 00 shows as 0x1234567890,
  // while the big-endian 01 02 03 04 shows as 0x1020304, without a leading zero. Likewise 00 AC is
  // the one character U+AC00, shown as its UTF-8 bytes EA B0 80.
  const std::vector<Row> rows = {
      {REG_SZ, "a\0b\0\0\0"s, "REG_SZ", "ab"},
      {REG_SZ, "a\0\0\0b\0\0\0"s, "REG_SZ", "a"},  // up to the first zero character
      {REG_SZ, "a\0b"s, "REG_SZ", "a"},            // no terminator, an odd last byte
      {REG_SZ, "", "REG_SZ", ""},
      {REG_EXPAND_SZ, "%\0X\0%\0\0\0"s, "REG_EXPAND_SZ", "%X%"},
      {REG_MULTI_SZ, "a\0\0\0b\0\0\0\0\0"s, "REG_MULTI_SZ", "a\\0b"},
      {REG_MULTI_SZ, "a\0\0\0\0\0b\0\0\0\0\0"s, "REG_MULTI_SZ", "a"},  // an empty text ends it
      {REG_MULTI_SZ, "\0\0"s, "REG_MULTI_SZ", ""},
      {REG_MULTI_SZ, "\x00\xAC"s, "REG_MULTI_SZ", "\xEA\xB0\x80"},  // no terminator
      {REG_DWORD, "\x0c\0\0\0"s, "REG_DWORD", "0xc"},
      {REG_DWORD, "\0\0\0\0"s, "REG_DWORD", "0x0"},
      {REG_DWORD, "\x01\x02\x03"s, "REG_DWORD", "010203"},  // not 4 bytes: as bytes
      {REG_DWORD_BIG_ENDIAN, "\x01\x02\x03\x04"s, "REG_DWORD_BIG_ENDIAN", "0x1020304"},
      {REG_QWORD, "\x90\x78\x56\x34\x12\0\0\0"s, "REG_QWORD", "0x1234567890"},
      {REG_QWORD, "\xff\xff\xff\xff\xff\xff\xff\xff"s, "REG_QWORD", "0xffffffffffffffff"},
      {REG_BINARY, "\x01\xab\xff"s, "REG_BINARY", "01ABFF"},
      {REG_BINARY, "", "REG_BINARY", ""},
      {REG_NONE, "\0\0"s, "REG_NONE", "0000"},
      {REG_LINK, "A\0"s, "REG_LINK", "4100"},
      {REG_RESOURCE_REQUIREMENTS_LIST, "\x01"s, "REG_RESOURCE_REQUIREMENTS_LIST", "01"},
      {0x100, "\x01\x02"s, "0x100", "0102"},
  };
  for (const Row& row : rows) {
    // All rows fail on the same source lines, so the trace says which one it was.
    SCOPED_TRACE(row.type_name + " " + row.shown);
    EXPECT_EQ(kwregtool::TypeName(row.type), row.type_name);
    EXPECT_EQ(kwregtool::DataText(row.type, row.data), row.shown);
  }
}

TEST_F(ValueText, DataAsAddMakesIt) {
  struct Row {
    std::string type;
    // A missing /d and an empty one differ: for REG_DWORD an empty text gives four zero bytes,
    // while a missing one is kBadNumber. For REG_SZ a missing text is stored as a lone terminator,
    // 00 00.
    std::optional<std::string> text;
    // Without a separator the two characters \0 split a REG_MULTI_SZ text, so a\0b makes two
    // strings. With "," given, \0 stays plain text and the comma splits.
    std::optional<std::string> separator;
    DataError result;
    std::string raw;
  };
  // Some literals are written in two pieces because an octal escape takes up to three digits: a
  // zero byte followed by the digit 0 in one piece would be read as the single escape \00 and lose
  // a character.
  const std::vector<Row> rows = {
      {"REG_SZ", "ab", {}, DataError::kOk, "a\0b\0\0\0"s},
      {"REG_SZ", std::nullopt, {}, DataError::kOk, "\0\0"s},
      {"REG_SZ",
       "a\\0b",
       {},
       DataError::kOk,
       "a\0\\\0"
       "0\0b\0\0\0"s},  // \0 is text here
      {"REG_EXPAND_SZ", "%X%", {}, DataError::kOk, "%\0X\0%\0\0\0"s},
      {"REG_NONE",
       "01",
       {},
       DataError::kOk,
       "0\0"
       "1\0\0\0"s},  // a text, as reg stores it
      {"REG_DWORD", "12", {}, DataError::kOk, "\x0c\0\0\0"s},
      {"REG_DWORD", "010", {}, DataError::kOk, "\x0a\0\0\0"s},  // decimal, not octal
      {"REG_DWORD", "0x1F", {}, DataError::kOk, "\x1f\0\0\0"s},
      {"REG_DWORD", " +5", {}, DataError::kOk, "\x05\0\0\0"s},
      {"REG_DWORD", "", {}, DataError::kOk, "\0\0\0\0"s},
      {"REG_DWORD", "4294967295", {}, DataError::kOk, "\xff\xff\xff\xff"s},
      {"REG_DWORD", "4294967296", {}, DataError::kBadNumber, ""},
      {"REG_DWORD", "0x100000000", {}, DataError::kBadNumber, ""},
      {"REG_DWORD", "-1", {}, DataError::kBadNumber, ""},
      {"REG_DWORD", "5 ", {}, DataError::kBadNumber, ""},
      {"REG_DWORD", "0x", {}, DataError::kBadNumber, ""},
      {"REG_DWORD", "12a", {}, DataError::kBadNumber, ""},
      {"REG_DWORD", std::nullopt, {}, DataError::kBadNumber, ""},
      {"REG_QWORD", "0xffffffffffffffff", {}, DataError::kOk, "\xff\xff\xff\xff\xff\xff\xff\xff"s},
      {"REG_QWORD", "18446744073709551616", {}, DataError::kBadNumber, ""},
      {"REG_BINARY", "0102abFF", {}, DataError::kOk, "\x01\x02\xab\xff"s},
      {"REG_BINARY", "123", {}, DataError::kOk, "\x01\x23"s},  // an odd count: a leading 0
      {"REG_BINARY", "", {}, DataError::kOk, ""},
      {"REG_BINARY", std::nullopt, {}, DataError::kOk, ""},
      {"REG_BINARY", "0x12", {}, DataError::kBadHex, ""},
      {"REG_MULTI_SZ", "a\\0b", {}, DataError::kOk, "a\0\0\0b\0\0\0\0\0"s},
      {"REG_MULTI_SZ", "a", {}, DataError::kOk, "a\0\0\0\0\0"s},
      {"REG_MULTI_SZ", "a\\0", {}, DataError::kOk, "a\0\0\0\0\0"s},  // one separator at the end
      {"REG_MULTI_SZ", "", {}, DataError::kOk, "\0\0"s},
      {"REG_MULTI_SZ", "\\0", {}, DataError::kOk, "\0\0\0\0"s},
      {"REG_MULTI_SZ", "\\0a", {}, DataError::kBadString, ""},
      {"REG_MULTI_SZ", "a\\0\\0b", {}, DataError::kBadString, ""},
      {"REG_MULTI_SZ", "a\\0\\0", {}, DataError::kBadString, ""},
      {"REG_MULTI_SZ", "a,b", ",", DataError::kOk, "a\0\0\0b\0\0\0\0\0"s},
      {"REG_MULTI_SZ", "a\\0b", ",", DataError::kOk,
       "a\0\\\0"
       "0\0b\0\0\0\0\0"s},
      {"REG_MULTI_SZ", "\xEA\xB0\x80\xC2\xA7x", "\xC2\xA7", DataError::kOk,
       "\x00\xAC\0\0x\0\0\0\0\0"s},  // a separator of two bytes in UTF-8 is one character
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type + " " + row.text.value_or("(no /d)"));
    const std::optional<std::uint32_t> type = kwregtool::ParseType(row.type);
    // An ASSERT, because the check below dereferences type; a name that ParseType refuses ends the
    // test here.
    ASSERT_TRUE(type.has_value());
    // Starts as a text no row expects, so a kOk row with empty data, such as REG_BINARY without
    // /d, passes only if ParseData really empties raw.
    std::string raw = "untouched";
    EXPECT_EQ(kwregtool::ParseData(*type, row.text, row.separator, raw), row.result);
    // On an error only the result code counts; the empty raw in those rows is a filler.
    if (row.result == DataError::kOk) {
      EXPECT_EQ(raw, row.raw);
    }
  }
  EXPECT_EQ(kwregtool::ParseType("reg_multi_sz"), REG_MULTI_SZ);
  EXPECT_FALSE(kwregtool::ParseType("REG_LINK").has_value());  // reg add does not take it
  EXPECT_FALSE(kwregtool::ParseType("").has_value());
}

}  // namespace
