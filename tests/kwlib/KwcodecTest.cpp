// Tests of the scrambled-text codec: buf_getseed, buf_encode, buf_decode.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "kwlib/Kwhash.h"

namespace {

// Encodes the bytes into an area of exactly 2 * n + 4 bytes (so an overrun shows under the
// address sanitizer) and returns the characters written.
std::string encode(const std::string& input) {
  const std::size_t area = 2 * input.size() + 4;
  std::unique_ptr<char[]> out(new char[area]);
  std::memset(out.get(), 0x7F, area);
  const int n = buf_encode(out.get(), input.data(), static_cast<int>(input.size()));
  EXPECT_EQ(n, static_cast<int>(3 + 2 * input.size()));
  EXPECT_EQ(out[area - 1], '\0') << "terminator after the last pair";
  return std::string(out.get(), static_cast<std::size_t>(n));
}

// Decodes a text held in a block of exactly its own size, into an area of exactly its length
// plus one, so that any read past its terminator or write past the area shows.
std::string decode(const std::string& text, int* count = nullptr) {
  std::unique_ptr<char[]> in(new char[text.size() + 1]);
  std::memcpy(in.get(), text.c_str(), text.size() + 1);
  std::unique_ptr<char[]> out(new char[text.size() + 1]);
  const int n = buf_decode(out.get(), in.get());
  if (count != nullptr) *count = n;
  EXPECT_GE(n, 0);
  EXPECT_EQ(out[static_cast<std::size_t>(n)], '\0');
  return std::string(out.get(), static_cast<std::size_t>(n));
}

TEST(Codec, BaseIsCapitalA) { EXPECT_EQ(buf_getseed(), 'A'); }

TEST(Codec, PairsOfTheExamples) {
  const int base = buf_getseed();
  const struct {
    unsigned char byte;
    int low;   // first character minus base
    int high;  // second character minus base
  } rows[] = {
      {0x00, 0, 0},  {0x01, 1, 0},  {0x0F, 15, 0}, {0x10, 0, 1},   {0x41, 1, 4},    {0x7F, 15, 7},
      {0xFF, -1, 0}, {0x80, 0, -8}, {0xF0, 0, -1}, {0xF1, -15, 0}, {0x81, -15, -7},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("byte " + std::to_string(row.byte));
    const std::string pair = encode(std::string(1, static_cast<char>(row.byte)));
    ASSERT_EQ(pair.size(), 5u);
    EXPECT_EQ(pair.substr(0, 3), "kw_");
    EXPECT_EQ(static_cast<unsigned char>(pair[3]), base + row.low);
    EXPECT_EQ(static_cast<unsigned char>(pair[4]), base + row.high);
  }
}

TEST(Codec, EveryByteValueGivesPrintablePairsAndComesBack) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE("byte " + std::to_string(b));
    const std::string one(1, static_cast<char>(b));
    const std::string scrambled = encode(one);
    for (std::size_t i = 3; i < scrambled.size(); ++i) {
      const auto c = static_cast<unsigned char>(scrambled[i]);
      EXPECT_GE(c, '2');
      EXPECT_LE(c, 'P');
    }
    int count = -1;
    EXPECT_EQ(decode(scrambled, &count), one);
    EXPECT_EQ(count, 1);
  }
}

TEST(Codec, AllByteValuesInOneTextRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  all += all;  // zero bytes in the middle as well as at the start
  const std::string scrambled = encode(all);
  EXPECT_EQ(scrambled.size(), 3 + 2 * all.size());
  EXPECT_EQ(std::strlen(scrambled.c_str()), scrambled.size()) << "no zero byte inside the pairs";
  int count = -1;
  EXPECT_EQ(decode(scrambled, &count), all);
  EXPECT_EQ(count, static_cast<int>(all.size()));
}

TEST(Codec, EncodeCounts) {
  EXPECT_EQ(encode(""), "kw_");
  char out[32];
  EXPECT_EQ(buf_encode(out, "abc", -1), 9);  // a negative count takes the text's length
  EXPECT_STREQ(out, encode("abc").c_str());
  EXPECT_EQ(buf_encode(out, nullptr, 5), 3);
  EXPECT_STREQ(out, "kw_");
}

TEST(Codec, DecodeOfTextsWithoutTheTag) {
  const char* rows[] = {"", "hello", "k", "kw", "kW_AA", "Kw_AA", " kw_AA", "\xB0\xA1kw_", "kw-BE"};
  for (const char* text : rows) {
    SCOPED_TRACE(std::string("text \"") + text + "\"");
    int count = -1;
    EXPECT_EQ(decode(text, &count), text);
    EXPECT_EQ(count, static_cast<int>(std::strlen(text)));
  }
}

TEST(Codec, DecodeOfTaggedTexts) {
  const struct {
    const char* text;
    std::string plain;
  } rows[] = {
      {"kw_", ""},
      {"kw_BE", "A"},
      {"kw_BEB", "A"},  // a lone last character is ignored
      {"kw_B", ""},
      {"kw_AA", std::string(1, '\0')},
      {"kw_AABE", std::string("\0A", 2)},  // the count covers a decoded zero byte
      {"kw_@A", "\xFF"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("text \"") + row.text + "\"");
    int count = -1;
    EXPECT_EQ(decode(row.text, &count), row.plain);
    EXPECT_EQ(count, static_cast<int>(row.plain.size()));
  }
}

TEST(Codec, DecodeInPlace) {
  std::string plain = "in place, \xB0\xA1";
  std::string text = encode(plain);
  const int n = buf_decode(text.data(), text.c_str());
  EXPECT_EQ(std::string(text.c_str(), static_cast<std::size_t>(n)), plain);

  char untagged[] = "as it is";
  EXPECT_EQ(buf_decode(untagged, untagged), 8);
  EXPECT_STREQ(untagged, "as it is");
}

TEST(Codec, NullArguments) {
  char out[4] = "xyz";
  EXPECT_EQ(buf_decode(out, nullptr), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(buf_decode(nullptr, "kw_BE"), 0);
  EXPECT_EQ(buf_encode(nullptr, "a", 1), 0);
}

}  // namespace
