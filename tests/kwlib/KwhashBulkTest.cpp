// Differential tests of the dictionary's bulk insertions (Parse, LoadFromFile, AddHash, Assign)
// against the one-by-one path they must reproduce: each reference below walks the same input as
// the documented algorithm does and calls Add or Set for every entry in turn. Random inputs with
// repeated names, empty names and values, blanks, both trimming modes, scrambled texts, other
// masks and separators, dictionaries already holding entries (also out of order after SetName),
// and capacities on both sides of the 256-slot steps; every observable result is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kwlib/Kwhash.h"
#include "kwlib/Kwstrtok.h"
#include "tests/support/TempFolder.h"

namespace {

// A byte that no generated text holds: as the separator of ToString it keeps entries apart
// without any doubt (names hold no mask, so each entry splits at its first mask).
constexpr char kApart = '\x01';

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Parse done one entry at a time: the work copy (unscrambled when tagged), the split with
// TKwStrTok, the first mask, the trimming, then Add(name, value, true) for each entry.
void ParseOneByOne(TKwHash& dict, const std::string& text, int separator, int trimValues,
                   char mask) {
  if (text.empty() || mask == '\0') return;
  std::vector<char> area(3 * text.size() + 1024);
  if (text.compare(0, 3, "kw_") == 0) {
    buf_decode(area.data(), text.c_str());
  } else {
    std::memcpy(area.data(), text.c_str(), text.size() + 1);
  }
  const char delimiter[2] = {static_cast<char>(separator), '\0'};
  TKwStrTok tokens;
  for (char* token = tokens.strtok(area.data(), delimiter); token != nullptr;
       token = tokens.strtok(nullptr, delimiter)) {
    const std::string line = token;
    const std::size_t at = line.find(mask);
    if (at == std::string::npos) continue;
    const std::string name = trimmed(line.substr(0, at));
    const std::string value = trimValues != 0 ? trimmed(line.substr(at + 1)) : line.substr(at + 1);
    if (!name.empty() && !value.empty()) dict.Add(name.c_str(), value.c_str(), true);
  }
}

// LoadFromFile done one line at a time: carriage returns dropped, the text up to its first zero
// byte, lines at line feeds, the first mask, both sides trimmed, then Set for each line.
void LoadOneByOne(TKwHash& dict, std::string bytes, char mask) {
  bytes = bytes.substr(0, bytes.find('\0'));
  std::string text;
  for (char c : bytes) {
    if (c != '\r') text += c;
  }
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t at = mask == '\0' ? std::string::npos : line.find(mask);
    if (at != std::string::npos) {
      dict.Set(trimmed(line.substr(0, at)).c_str(), trimmed(line.substr(at + 1)).c_str());
    }
    start = end + 1;
  }
}

// The entries of a dictionary in its order, through its own text form: (name, value) pairs.
std::vector<std::pair<std::string, std::string>> EntriesOf(TKwHash& dict, char mask) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::string text = dict.ToString(kApart);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(kApart, start);
    const std::string entry = text.substr(start, end - start);
    const std::size_t at = entry.find(mask);
    out.emplace_back(entry.substr(0, at), entry.substr(at + 1));
    start = end + 1;
  }
  return out;
}

// AddHash done one entry at a time: Set(name, value) for each entry of other, in its order.
void AddHashOneByOne(TKwHash& dict, TKwHash& other, char mask) {
  for (const auto& [name, value] : EntriesOf(other, mask)) dict.Set(name.c_str(), value.c_str());
}

// Every observable result: count, capacity, the text form (order, names and values), lookups of
// the names given, and the dictionary still working alike afterwards.
void ExpectSame(TKwHash& bulk, TKwHash& reference, const std::vector<std::string>& names) {
  ASSERT_EQ(bulk.Count(), reference.Count());
  ASSERT_EQ(bulk.AllocCount(), reference.AllocCount());
  ASSERT_EQ(bulk.ToString(kApart), reference.ToString(kApart));
  for (const std::string& name : names) {
    const char* a = bulk.Get(name.c_str(), true);
    const char* b = reference.Get(name.c_str(), true);
    ASSERT_EQ(a == nullptr, b == nullptr) << name;
    if (a != nullptr) {
      ASSERT_STREQ(a, b) << name;
    }
  }
  for (TKwHash* dict : {&bulk, &reference}) {
    dict->Set("zz-after", "1");
    dict->Set("0-after", "2");
    dict->Delete(dict->Count() / 2);
  }
  ASSERT_EQ(bulk.AllocCount(), reference.AllocCount());
  ASSERT_EQ(bulk.ToString(kApart), reference.ToString(kApart));
}

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool OneIn(int n) { return Below(n) == 0; }

  // A name from a pool of the given size: short ones that sort around each other (a proper
  // prefix, upper case, bytes above 127, an inner blank) and numbered ones.
  std::string Name(int pool) {
    static const char* const kFew[] = {"a", "ab", "b", "B", "a b", "\xB0\xA1", "\xFF", "key.1"};
    const int i = Below(pool);
    if (i < 8) return kFew[i];
    return "SOFTWARE\\k" + std::to_string(i);
  }
  std::string Blanks(bool lineFeeds) {
    static const char kBlank[] = {' ', '\t', '\r', '\n'};
    std::string s;
    for (int n = OneIn(2) ? 0 : 1 + Below(2); n > 0; --n) s += kBlank[Below(lineFeeds ? 4 : 3)];
    return s;
  }
  std::string Value(char mask) {
    switch (Below(6)) {
      case 0: return "";
      case 1: return "v" + std::string(1, mask) + "w";  // further masks stay in the value
      case 2: return "\xC7\xD1 " + std::to_string(Below(100));
      default: return "v" + std::to_string(Below(1000));
    }
  }
  // One token of a text form or one line of a file form.
  std::string Line(int pool, char mask, bool lineFeeds) {
    switch (Below(12)) {
      case 0: return "";
      case 1: return Blanks(lineFeeds) + "no mask here";
      case 2: return Blanks(lineFeeds) + mask + Value(mask);  // empty name
      default:
        return Blanks(lineFeeds) + Name(pool) + Blanks(lineFeeds) + mask + Blanks(lineFeeds) +
               Value(mask) + Blanks(lineFeeds);
    }
  }
  int Capacity() {
    static const int kCapacities[] = {1, 2, 255, 256, 257, 2048};
    return kCapacities[Below(6)];
  }
  // Entries set on both dictionaries alike; sometimes a rename that breaks the order.
  void Prefill(TKwHash& a, TKwHash& b, int pool, char mask) {
    for (int n = OneIn(3) ? 0 : Below(700); n > 0; --n) {
      const std::string name = Name(pool);
      const std::string value = Value(mask);
      a.Set(name.c_str(), value.c_str());
      b.Set(name.c_str(), value.c_str());
    }
    if (a.Count() > 2 && OneIn(4)) {
      const int index = Below(a.Count());
      const std::string name = OneIn(2) ? Name(pool) : "";
      a.SetName(index, name.c_str());
      b.SetName(index, name.c_str());
    }
  }
  std::mt19937& Engine() { return random_; }

 private:
  std::mt19937 random_;
};

std::string Scrambled(const std::string& plain) {
  std::unique_ptr<char[]> out(new char[2 * plain.size() + 4]);
  buf_encode(out.get(), plain.data(), static_cast<int>(plain.size()));
  return out.get();
}

TEST(TKwHashBulk, ParseMatchesAddingEachEntryInTurn) {
  Generator gen(20240611);
  for (int trial = 0; trial < 400; ++trial) {
    const int pool = std::vector<int>{3, 12, 60, 900}[gen.Below(4)];
    const char mask = gen.OneIn(5) ? ':' : '=';
    const int trim = gen.Below(2);
    const int separator = std::vector<int>{'\n', ';', 0x100 + '\n'}[gen.Below(3)];
    const bool lineFeeds = (separator & 0xFF) != '\n';
    const int capacity = gen.Capacity();

    std::string text;
    std::vector<std::string> names;
    for (int n = gen.Below(gen.OneIn(4) ? 1600 : 80); n > 0; --n) {
      text += gen.Line(pool, mask, lineFeeds);
      if (n > 1 || gen.OneIn(2)) text += static_cast<char>(separator);
    }
    for (int i = 0; i < pool && i < 40; ++i) names.push_back(gen.Name(pool));
    const bool scramble = gen.OneIn(4);
    if (scramble) text = Scrambled(text);

    SCOPED_TRACE("trial " + std::to_string(trial) + ", pool " + std::to_string(pool) +
                 ", capacity " + std::to_string(capacity) + ", trim " + std::to_string(trim) +
                 ", separator " + std::to_string(separator) + ", mask " + mask +
                 (scramble ? ", scrambled" : ""));
    TKwHash bulk(capacity);
    TKwHash reference(capacity);
    bulk.SetMask(mask);
    reference.SetMask(mask);
    gen.Prefill(bulk, reference, pool, mask);
    bulk.Parse(text.c_str(), separator, trim);
    ParseOneByOne(reference, text, separator, trim, mask);
    ExpectSame(bulk, reference, names);
    if (HasFatalFailure()) return;
  }
}

// Sizes on both sides of the growth steps, in sorted, reversed and random order.
TEST(TKwHashBulk, ParseGrowsToTheCapacityOfOneByOneGrowth) {
  std::mt19937 random(7);
  for (int capacity : {1, 256, 2048}) {
    for (int lines : {255, 256, 257, 511, 512, 513, 2047, 2048, 2049, 2304, 2305, 5000}) {
      for (int order = 0; order < 3; ++order) {
        std::vector<std::string> entries;
        for (int i = 0; i < lines; ++i) entries.push_back("n" + std::to_string(100000 + i));
        if (order == 1) std::reverse(entries.begin(), entries.end());
        if (order == 2) std::shuffle(entries.begin(), entries.end(), random);
        std::string text;
        for (const std::string& e : entries) text += e + "=" + e + "\n";
        SCOPED_TRACE("capacity " + std::to_string(capacity) + ", lines " + std::to_string(lines) +
                     ", order " + std::to_string(order));
        TKwHash bulk(capacity);
        TKwHash reference(capacity);
        bulk.Parse(text.c_str(), '\n', 1);
        ParseOneByOne(reference, text, '\n', 1, '=');
        ExpectSame(bulk, reference, {entries.front(), entries.back()});
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(TKwHashBulk, LoadFromFileMatchesSettingEachLineInTurn) {
  TempFolder tmp;
  const std::string file = tmp / "dict.txt";
  Generator gen(20240612);
  for (int trial = 0; trial < 200; ++trial) {
    const int pool = std::vector<int>{3, 12, 60, 900}[gen.Below(4)];
    const char mask = gen.OneIn(5) ? ':' : '=';
    const int capacity = gen.Capacity();
    std::string bytes;
    for (int n = 1 + gen.Below(gen.OneIn(4) ? 1200 : 60); n > 0; --n) {
      bytes += gen.Line(pool, mask, false);
      if (n > 1 || gen.OneIn(2)) bytes += gen.OneIn(3) ? "\r\n" : "\n";
    }
    if (gen.OneIn(10))
      bytes.insert(static_cast<std::size_t>(gen.Below(static_cast<int>(bytes.size()) + 1)), 1,
                   '\0');  // the text ends at its first zero byte
    WriteBytes(file, bytes);
    std::vector<std::string> names;
    for (int i = 0; i < pool && i < 40; ++i) names.push_back(gen.Name(pool));

    SCOPED_TRACE("trial " + std::to_string(trial) + ", pool " + std::to_string(pool) +
                 ", capacity " + std::to_string(capacity) + ", mask " + mask);
    TKwHash bulk(capacity);
    TKwHash reference(capacity);
    bulk.SetMask(mask);
    reference.SetMask(mask);
    gen.Prefill(bulk, reference, pool, mask);
    const int loaded = bulk.LoadFromFile(file.c_str());
    ASSERT_EQ(loaded, bytes.empty() || bytes[0] == '\0' ? 0 : 1);
    if (loaded == 1) LoadOneByOne(reference, bytes, mask);
    ASSERT_EQ(bulk.SaveToFile((tmp / "bulk.txt").c_str()), 1);
    ASSERT_EQ(reference.SaveToFile((tmp / "reference.txt").c_str()), 1);
    ASSERT_EQ(ReadBytes(tmp / "bulk.txt"), ReadBytes(tmp / "reference.txt"));
    ExpectSame(bulk, reference, names);
    if (HasFatalFailure()) return;
  }
}

TEST(TKwHashBulk, AddHashAndAssignMatchSettingEachEntryInTurn) {
  Generator gen(20240613);
  for (int trial = 0; trial < 300; ++trial) {
    const int pool = std::vector<int>{3, 12, 60, 900}[gen.Below(4)];
    const char mask = gen.OneIn(5) ? ':' : '=';
    const int capacity = gen.Capacity();
    // The other dictionary: random entries, sometimes renamed out of order or to an empty name,
    // so that its order holds repeated and refused names.
    TKwHash other(gen.Capacity());
    other.SetMask(mask);
    for (int n = gen.Below(gen.OneIn(4) ? 1500 : 60); n > 0; --n) {
      other.Set(gen.Name(pool).c_str(), gen.Value(mask).c_str());
    }
    for (int n = other.Count() > 0 && gen.OneIn(3) ? 1 + gen.Below(5) : 0; n > 0; --n) {
      other.SetName(gen.Below(other.Count()), gen.OneIn(4) ? "" : gen.Name(pool).c_str());
    }
    const int how = gen.Below(3);  // AddHash, Assign clearing first, Assign keeping
    std::vector<std::string> names;
    for (int i = 0; i < pool && i < 40; ++i) names.push_back(gen.Name(pool));

    SCOPED_TRACE("trial " + std::to_string(trial) + ", pool " + std::to_string(pool) +
                 ", capacity " + std::to_string(capacity) + ", how " + std::to_string(how));
    TKwHash bulk(capacity);
    TKwHash reference(capacity);
    bulk.SetMask(mask);
    reference.SetMask(mask);
    gen.Prefill(bulk, reference, pool, mask);
    const std::string before = other.ToString(kApart);
    if (how == 0) {
      bulk.AddHash(&other);
    } else {
      bulk.Assign(&other, how == 1);
    }
    if (how == 1) reference.Clear();
    AddHashOneByOne(reference, other, mask);
    ASSERT_EQ(other.ToString(kApart), before);  // the source is never changed
    ExpectSame(bulk, reference, names);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
