// The provider table's decoder, the built-in table and the atol conversion.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "app/Form_main.h"
#include "kwlib/Kwhash.h"
#include "kwlib/text/Numbers.h"

namespace {

// The letter-pair form that DecodePairText reads.
std::string Encode(const std::string& plain) {
  // The length goes along with the pointer, so the bytes are not cut at a zero.
  return BinToStr(plain.data(), static_cast<int>(plain.size()));
}

TEST(DecodePairText, RoundTripsEveryNonZeroByte) {
  std::string all;
  // Starts at 1 because a decoded zero ends the result, so a zero byte could not make the round
  // trip. The counter is an int since an 8-bit one could never pass 255 and end the loop.
  for (int b = 1; b <= 255; ++b) all += static_cast<char>(b);
  EXPECT_EQ(DecodePairText(Encode(all)), all);
  for (int b = 1; b <= 255; ++b) {
    SCOPED_TRACE(b);
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(DecodePairText(Encode(one)), one);
  }
}

TEST(DecodePairText, EdgeTexts) {
  struct Row {
    const char* what;
    std::string in;
    std::string out;
  };
  // A pair gives (first - 'A') * 16 + (second - 'A'), kept to one byte. The lone "C" pairs with
  // the terminator: 2 * 16 + (0 - 65) = -33, which is 0xDF. "az" gives 32 * 16 + 57 = 569, which
  // is 0x39 modulo 256. Inputs with a zero inside are built with a length, because the constructor
  // from a plain literal would stop at that zero.
  const Row rows[] = {
      {"empty", "", ""},
      {"odd length pairs the last character with the terminator", "ABC", std::string("\x01\xDF")},
      {"a single character", "C", std::string("\xDF")},
      {"a decoded zero ends the result", "AAAB", ""},
      {"a zero as a second character is decoded", std::string("B\0BC", 4), std::string("\xCF\x12")},
      {"a zero as a first character ends the text", std::string("AB\0BC", 5), std::string("\x01")},
      {"bytes above 127", "\xFF\xFF", std::string("\x9E")},
      {"characters outside the alphabet wrap modulo 256", "az", std::string("\x39")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(DecodePairText(row.in), row.out);
  }
}

TEST(ProviderTable, BuiltInTableHoldsEveryProvidersKey) {
  TKwHash table(2048);
  std::string plain = DecodePairText(EncodedProviderTable);
  // 10 is the line feed between entries. Each key joins a provider's id and a field, such as
  // google.SortIndex.
  table.Parse(plain.c_str(), 10, 1);
  struct Row {
    const char* id;
    const char* key;
    const char* name;
    int sort;
  };
  const Row rows[] = {
      {"google", "{ABE0A63D-9849-4061-A92B-5F8974ACE8FB}", "Google", 1},
      {"naver", "{78D20D64-E609-46DE-B094-702EB1ACC75E}", "NAVER", 2},
      {"daum", "{3D68F8BC-3AB2-45A4-AB04-4D6F075B6B2A}", "Daum", 3},
      {"yahoo", "{ACF3B605-A1D1-45A4-ADE1-14F2D1C83C7C}", "Yahoo!", 4},
      {"bing", "{5DD18C86-2ECD-40AB-8DFE-4DA97FAD0B23}", "Bing", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    std::string id = row.id;
    EXPECT_STREQ(table.Get((id + ".key").c_str(), false), row.key);
    EXPECT_STREQ(table.Get((id + ".DisplayName").c_str(), false), row.name);
    EXPECT_EQ(table.GetInt((id + ".SortIndex").c_str()), row.sort);
    EXPECT_STREQ(table.Get((id + ".Codepage").c_str(), false), "65001");
  }
  // The comment lines and carriage returns of the readable file are not part of the table.
  EXPECT_EQ(plain.find('#'), std::string::npos);
  EXPECT_EQ(plain.find('\r'), std::string::npos);
}

}  // namespace
