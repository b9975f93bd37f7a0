// Tests of the portable byte search: tables of edge cases, and the searcher against a plain
// offset-by-offset search on random, periodic and adversarial texts, exact and folded.
#include "platform/text/ByteSearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A folding that merges more than case, so that candidates with two forms and folded two-way
// comparisons are both reached: 'a'-'z' become 'A'-'Z', and '0' stands for '1' as well.
struct TestFold {
  static constexpr unsigned char Fold(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    return c == '1' ? static_cast<unsigned char>('0') : c;
  }
};

// Three bytes fold to 'X': the candidate phase has no quick way and the two-way search runs alone.
struct ThreeFormFold {
  static constexpr unsigned char Fold(unsigned char c) {
    return (c == 'x' || c == 'X' || c == '*') ? static_cast<unsigned char>('X') : c;
  }
};

template <class Fold>
long Plain(const std::string& text, const std::string& pattern) {
  if (pattern.size() > text.size()) return -1;
  for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < pattern.size() && Fold::Fold(static_cast<unsigned char>(text[i + k])) ==
                                     Fold::Fold(static_cast<unsigned char>(pattern[k]))) {
      ++k;
    }
    if (k == pattern.size()) return static_cast<long>(i);
  }
  return -1;
}

template <class Fold>
long Searched(const std::string& text, const std::string& pattern) {
  const kwtext::ByteSearcher<Fold> searcher(pattern.data(), pattern.size());
  const char* hit = searcher.Find(text.data(), text.size());
  return hit == nullptr ? -1 : static_cast<long>(hit - text.data());
}

TEST(ByteSearchTest, FindBytesTable) {
  struct Row {
    std::string text, pattern;
    long expected;
  };
  const Row rows[] = {
      {"", "", 0},
      {"abc", "", 0},
      {"", "a", -1},
      {"abc", "abcd", -1},
      {"abc", "abc", 0},
      {"xxabc", "abc", 2},  // ends the text
      {"abab", "bab", 1},
      {"aaaaaaaaab", "aaab", 6},
      {"ab", "b", 1},
      {std::string("a\0b\0c", 5), std::string("\0c", 2), 3},  // zero bytes are ordinary
      {"\xB0\xA1\xB0\xA2", "\xB0\xA2", 2},
      {"abcabcabcabd", "abcabd", 6},
      {std::string(300, 'a') + "b" + std::string(300, 'a'), std::string(200, 'a') + "b", 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 40) + " / " + row.pattern.substr(0, 40));
    const char* hit =
        kwtext::FindBytes(row.text.data(), row.text.size(), row.pattern.data(), row.pattern.size());
    EXPECT_EQ(hit == nullptr ? -1 : hit - row.text.data(), row.expected);
  }
  EXPECT_EQ(kwtext::FindBytes(nullptr, 0, "a", 1), nullptr);
  EXPECT_EQ(kwtext::FindBytes("abc", 3, nullptr, 1), nullptr);
}

TEST(ByteSearchTest, AgreesWithAPlainSearchOnRandomTexts) {
  // Small alphabets make many near matches and periodic patterns; the folded alphabets hold
  // bytes that fold together ("xX*": patterns that begin with one go straight to two-way).
  const std::vector<std::string> alphabets = {"ab", "abc", "aAbB01", "xX*ab",
                                              "\xB0\xA1"
                                              "a"};
  std::mt19937 random(2718);
  for (const std::string& alphabet : alphabets) {
    for (int round = 0; round < 4000; ++round) {
      auto make = [&](std::size_t maxLength) {
        std::string s(random() % (maxLength + 1), ' ');
        for (char& c : s) c = alphabet[random() % alphabet.size()];
        return s;
      };
      const std::string text = make(round % 10 == 0 ? 2000 : 60);
      std::string pattern = make(round % 7 == 0 ? 40 : 8);
      // Often a piece of the text itself, so that matches are common.
      if (round % 2 == 0 && text.size() > 2) {
        const std::size_t at = random() % text.size();
        pattern = text.substr(at, 1 + random() % std::min<std::size_t>(text.size() - at, 50));
      }
      SCOPED_TRACE(::testing::Message() << "text " << text << " pattern " << pattern);
      ASSERT_EQ(Searched<kwtext::SameByte>(text, pattern), Plain<kwtext::SameByte>(text, pattern));
      ASSERT_EQ(Searched<TestFold>(text, pattern), Plain<TestFold>(text, pattern));
      ASSERT_EQ(Searched<ThreeFormFold>(text, pattern), Plain<ThreeFormFold>(text, pattern));
      const char* hit = kwtext::FindBytes(text.data(), text.size(), pattern.data(), pattern.size());
      ASSERT_EQ(hit == nullptr ? -1 : hit - text.data(), Plain<kwtext::SameByte>(text, pattern));
    }
  }
}

TEST(ByteSearchTest, AdversarialTextsAndPeriodicPatterns) {
  struct Row {
    std::string text, pattern;
  };
  const std::string as(5000, 'a');
  const std::string zs(1000, 'z');
  std::string abab;
  for (int i = 0; i < 2500; ++i) abab += "ab";
  const Row rows[] = {
      {as, std::string(2500, 'a') + "b"},             // defeats candidate checks
      {as + "b", std::string(2500, 'a') + "b"},       // found at the very end
      {as, std::string("b").append(2500, 'a')},       // the first byte never occurs
      {abab, "ababababac"},                           // periodic with a byte out of place
      {abab + "c", abab.substr(0, 3000) + "c"},       // long periodic pattern, found at the end
      {abab, abab.substr(1, 301)},                    // found at offset 1
      {as + "Ab" + as, std::string(100, 'A') + "B"},  // folded only
      {zs + as, std::string(100, 'a') + "b"},         // two-way takes over in the middle
      {zs + as + "b" + zs, std::string(100, 'a') + "b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern.substr(0, 30));
    EXPECT_EQ(Searched<kwtext::SameByte>(row.text, row.pattern),
              Plain<kwtext::SameByte>(row.text, row.pattern));
    EXPECT_EQ(Searched<TestFold>(row.text, row.pattern), Plain<TestFold>(row.text, row.pattern));
  }
}

TEST(ByteSearchTest, RepeatedSearchesWithOneSearcher) {
  const std::string text = "xAbAbAbxabab";
  const std::string pattern = "abab";
  const kwtext::ByteSearcher<TestFold> searcher(pattern.data(), pattern.size());
  std::vector<long> found;
  for (const char* p = text.data();;) {
    const char* hit = searcher.Find(p, static_cast<std::size_t>(text.data() + text.size() - p));
    if (hit == nullptr) break;
    found.push_back(hit - text.data());
    p = hit + 1;
  }
  EXPECT_EQ(found, (std::vector<long>{1, 3, 8}));
}

TEST(ByteSearchTest, FindLastByteAtEveryOffsetAndForEveryByteValue) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char c = static_cast<char>(b);
    const char other = static_cast<char>(b ^ 0x01);
    for (std::size_t size = 0; size <= 20; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        std::string s(size, other);
        if (at < size) s[at] = c;
        if (at + 2 < size) s[at / 2] = c;  // an earlier copy, not the last
        const char* hit = kwtext::FindLastByte(s.data(), s.size(), c);
        ASSERT_EQ(hit == nullptr ? -1 : hit - s.data(), at < size ? static_cast<long>(at) : -1)
            << "size " << size << " at " << at;
      }
    }
  }
  EXPECT_EQ(kwtext::FindLastByte(nullptr, 0, 'a'), nullptr);
}

}  // namespace
