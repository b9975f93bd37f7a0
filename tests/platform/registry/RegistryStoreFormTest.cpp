// Differential tests of the reading of files in the store's own form: random stores, as Serialize
// writes them and with lines changed so that they are not, read with every key at once
// (RegReadReport::readAll) and with keys left in the text until walked through, must answer the
// same reads, and serialize to the same bytes before and after the same changes.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistrySections.h"
#include "platform/registry/RegistryStore.h"

namespace {

using kwreg::RegHive;
using kwreg::RegValue;

constexpr const char* kRoot = "HKEY_CURRENT_USER";

class RandomStore {
 public:
  explicit RandomStore(unsigned seed) : rng_(seed) {}

  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }

  // A key or value name: mixed case, now and then a letter beyond ASCII that folds, a quote,
  // a backslash (value names only) or a line break.
  std::string Name(bool forValue) {
    static const std::vector<std::string> pieces = {
        "a",        "B",        "c",        "D",        "e",
        "Soft",     "SOFT",     "\xC3\x80", "\xC3\xA0", "\xEA\xB0\x80",
        "\xD0\x90", "\xCE\xA3", "x",        "Y",        "]",
        " "};
    std::string name;
    const std::size_t n = 1 + Below(3);
    for (std::size_t i = 0; i < n; ++i) name += pieces[Below(pieces.size())];
    if (forValue && Below(8) == 0) name += Below(2) ? "\\" : "\"q\n";
    return name;
  }

  std::string Path() {
    std::string path;
    const std::size_t depth = 1 + Below(4);
    for (std::size_t i = 0; i < depth; ++i) {
      if (!path.empty()) path += '\\';
      path += Name(false);
    }
    return path;
  }

  RegValue Value() {
    std::string name = Below(10) == 0 ? std::string() : Name(true);
    switch (Below(4)) {
      case 0: return RegValue::Dword(name, static_cast<std::uint32_t>(rng_()));
      case 1: {
        std::string bytes(Below(60), '\0');
        for (char& b : bytes) b = static_cast<char>(Below(256));
        const std::uint32_t types[] = {kwreg::kRegBinary, kwreg::kRegExpandSz, kwreg::kRegNone,
                                       kwreg::kRegQword, 0x12345};
        return RegValue::Hex(name, types[Below(5)], bytes);
      }
      default: return RegValue::Text(name, Name(true) + (Below(4) == 0 ? "\r\\\"" : ""));
    }
  }

  // A hive of random keys and values.
  RegHive Hive() {
    RegHive hive;
    const std::size_t keys = Below(40);
    for (std::size_t i = 0; i < keys; ++i) {
      const std::string path = Path();
      hive.EnsureKey(path);
      const std::size_t values = Below(5);
      for (std::size_t v = 0; v < values; ++v) hive.SetValue(path, Value());
    }
    return hive;
  }

  // The text changed at one line so that it is no longer (or may no longer be) in the store's
  // form: a comment, a blank line, a bad line, a key given twice, a CR, a zero byte, a byte that
  // is not UTF-8, a case changed; or at one key's section: the section given twice, or swapped
  // with the next one (a key out of order, or before its parent).
  std::string Spoil(std::string text) {
    std::vector<std::size_t> starts;
    std::vector<std::size_t> sections;  // where each key line after a blank line begins
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] == '\n') starts.push_back(i + 1);
      if (i > 0 && text[i - 1] == '\n' && text[i] == '\n' && text[i + 1] == '[') {
        sections.push_back(i + 1);
      }
    }
    if (starts.empty()) return text;
    sections.push_back(text.size());
    if (sections.size() > 2 && Below(4) == 0) {
      const std::size_t i = Below(sections.size() - 2);
      const std::string one = text.substr(sections[i], sections[i + 1] - sections[i]);
      const std::string two = text.substr(sections[i + 1], sections[i + 2] - sections[i + 1]);
      if (Below(2) == 0) return text.insert(sections[i + 1], one);
      return text.replace(sections[i], one.size() + two.size(), two + one);
    }
    const std::size_t at = starts[Below(starts.size())];
    static const std::vector<std::string> lines = {"; a comment\n",
                                                   "\n",
                                                   "# not a line the editor reads\n",
                                                   "[HKEY_CURRENT_USER\\a]\n",
                                                   "\"a\"=dword:0000000A\n",
                                                   "\"B\"=\"again\"\n",
                                                   "[HKCU\\elsewhere]\n",
                                                   "@=\"default\"\n",
                                                   "  \"indented\"=\"x\"\n"};
    switch (Below(5)) {
      case 0: text.insert(at, lines[Below(lines.size())]); break;
      case 1: text.insert(at, "\r"); break;
      case 2: text.insert(at + 1, 1, '\0'); break;
      case 3: text.insert(at + 1, "\xFF"); break;  // no longer UTF-8
      default:
        for (std::size_t i = at; i < text.size() && text[i] != '\n'; ++i) {
          if (text[i] >= 'a' && text[i] <= 'z') {
            text[i] = static_cast<char>(text[i] - 32);
            break;
          }
        }
    }
    return text;
  }

  // The same random change for both hives.
  void Change(RegHive& a, RegHive& b) {
    const std::vector<const kwreg::RegKey*> keys = a.Keys();
    const kwreg::RegKey* key = keys[Below(keys.size())];
    const std::string path = Below(3) == 0 ? Path() : a.PathOf(*key);
    kwreg::RegChange change;
    change.path = path;
    switch (Below(4)) {
      case 0: change.kind = kwreg::RegChange::Kind::kCreateKey; break;
      case 1: change.kind = kwreg::RegChange::Kind::kDeleteKey; break;
      case 2:
        change.kind = kwreg::RegChange::Kind::kDeleteValue;
        change.value.name = key->Values().empty() ? Name(true) : key->Values().front().name;
        break;
      default: change.kind = kwreg::RegChange::Kind::kSetValue; change.value = Value();
    }
    kwreg::ApplyChange(a, change);
    kwreg::ApplyChange(b, change);
  }

 private:
  std::mt19937 rng_;
};

// Both hives hold the same keys with the same values and kept lines; the lookups go through the
// hive left in the text in an order of their own (by path, not depth first).
void ExpectSameReads(const RegHive& all, const RegHive& lazy) {
  EXPECT_EQ(lazy.KeyCount(), all.KeyCount());
  for (const kwreg::RegKey* key : all.Keys()) {
    const std::string path = all.PathOf(*key);
    SCOPED_TRACE(path);
    const kwreg::RegKey* other = lazy.FindKey(path);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(lazy.PathOf(*other), path);
    EXPECT_EQ(other->Values(), key->Values());
    EXPECT_EQ(other->KeptLines(), key->KeptLines());
    EXPECT_EQ(other->KeptBlock(), key->KeptBlock());
  }
  EXPECT_EQ(lazy.KeptPreamble(), all.KeptPreamble());
}

// Reads text both ways and expects the same outcome, the same lines kept and warned about, the
// same encoding, the same reads and the same bytes written. True when the text was read.
bool ExpectSameBothWays(const std::string& text) {
  RegHive all;
  RegHive lazy;
  kwreg::RegParseError errorAll;
  kwreg::RegParseError errorLazy;
  kwreg::RegReadReport reportAll;
  reportAll.readAll = true;
  kwreg::RegReadReport reportLazy;
  const bool okAll = RegHive::Parse(text, kRoot, all, errorAll, &reportAll);
  EXPECT_EQ(RegHive::Parse(text, kRoot, lazy, errorLazy, &reportLazy), okAll);
  if (!okAll) return false;
  EXPECT_EQ(reportLazy.skipped.size(), reportAll.skipped.size());
  for (std::size_t i = 0; i < reportAll.skipped.size() && i < reportLazy.skipped.size(); ++i) {
    EXPECT_EQ(reportLazy.skipped[i].line, reportAll.skipped[i].line);
    EXPECT_EQ(reportLazy.skipped[i].what, reportAll.skipped[i].what);
  }
  EXPECT_EQ(reportLazy.encoding, reportAll.encoding);

  // A copy made before any key was walked through, and the hive itself, read in different
  // orders: the copy by path, the hive by serializing first.
  RegHive copy = lazy;
  EXPECT_EQ(lazy.Serialize(kRoot), all.Serialize(kRoot));
  ExpectSameReads(all, copy);
  ExpectSameReads(all, lazy);
  EXPECT_EQ(copy.Serialize("HKEY_LOCAL_MACHINE"), all.Serialize("HKEY_LOCAL_MACHINE"));
  return true;
}

// Random stores, a third of them spoiled at a line, read both ways; changed alike, both hives
// write the same bytes. Gives how many rounds were in the store's own form.
int RandomRounds(unsigned seed) {
  RandomStore random(seed);
  int storeForm = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    RegHive made = random.Hive();
    std::string text = made.Serialize(kRoot);
    const bool spoiled = round % 3 == 2;
    if (spoiled) text = random.Spoil(text);
    SCOPED_TRACE(text);

    if (!ExpectSameBothWays(text)) continue;
    if (!spoiled) {
      ++storeForm;
      EXPECT_EQ(text, made.Serialize(kRoot));
    }

    // The same changes, made on a hive fresh from the text (nothing walked through yet).
    kwreg::RegParseError error;
    kwreg::RegReadReport reportAll;
    reportAll.readAll = true;
    RegHive fresh;
    EXPECT_TRUE(RegHive::Parse(text, kRoot, fresh, error));
    RegHive reference;
    EXPECT_TRUE(RegHive::Parse(text, kRoot, reference, error, &reportAll));
    for (int c = 0; c < 4; ++c) random.Change(reference, fresh);
    EXPECT_EQ(fresh.Serialize(kRoot), reference.Serialize(kRoot));
    ExpectSameReads(reference, fresh);
  }
  return storeForm;
}

TEST(StoreFormTest, RandomStoresReadTheSameWithKeysLeftInTheText) {
  EXPECT_GT(RandomRounds(20261225), 200);  // most rounds read the store's own form
}

// The same with every text checked in parts side by side, as a large store is: a part begins at
// a key line after a blank line and goes on from the key line before it, so a spoiled line at
// either side of a part's start, a key out of order across it, or a blank line doubled there
// must read as the one pass reads it.
TEST(StoreFormTest, RandomStoresCheckedInPartsReadTheSame) {
  for (std::size_t size : {1, 40, 300}) {
    SCOPED_TRACE("parts of " + std::to_string(size) + " bytes");
    const std::size_t before = kwreg::SetStoreFormPartSize(size);
    EXPECT_GT(RandomRounds(20261226 + static_cast<unsigned>(size)), 200);
    kwreg::SetStoreFormPartSize(before);
  }
}

// Lines at the edges of the index's word-at-a-time checks: the last line without its LF, dword
// data one digit short or long or in upper case, escapes and line ends next to an eight-byte
// boundary, long names that differ only in case or beyond ASCII, bytes a key name may not hold
// past its first eight bytes, and the bound of a key name's length.
TEST(StoreFormTest, LinesAtTheEdgesOfTheIndexReadAsLineByLine) {
  const std::string head = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER]\n\n";
  const std::string key = "[HKEY_CURRENT_USER\\Key]\n";  // its subkeys follow after "\n"
  const std::string long255(255, 'n');
  std::string hangul128;  // 128 characters, 384 bytes
  for (int i = 0; i < 128; ++i) hangul128 += "\xEA\xB0\x80";
  const std::vector<std::string> texts = {
      head + key + "\"a\"=\"b\"\n\n",
      head + key + "\"a\"=\"b\"",
      head + key + "\"a\"=\"b\"\n",
      head + key + "\"a\"=dword:0000000a",
      head + key + "\"a\"=dword:0000000a\n",
      head + key + "\"a\"=dword:0000000a\n\n",
      head + key + "\"a\"=dword:0000000\n\n",
      head + key + "\"a\"=dword:0000000ab\n\n",
      head + key + "\"a\"=dword:0000000A\n\n",
      head + key + "\"a\"=dword:\n\n",
      head + key + "\"a\"=dword:0000 00a\n\n",
      head + key + "\"abcdefg\\\\\"=\"1234567\\\"x\"\n\n",
      head + key + "\"abcdefgh\\\"\"=\"12345678\\n\\r\"\n\n",
      head + key + "\"abcdefgh\\t\"=\"1\"\n\n",
      head + key + "\"abcdefghijklmno\"=\"1234567890abcdef\n\"\n\n",
      head + key + "\"abcdefghijklmno\"=\"1234567890abcdef\\\n\n",
      head + key + "\"abcdefghijklmno\"=\"1234567\"x\n\n",
      head + key + "\"abcdefghijklmno\"=\"1234567\"x\n",
      head + key + "\"a\"=dword:0000000ax\n",
      head + key + "\"LongValueName\"=\"1\"\n\"longvaluename\"=\"2\"\n\n",
      head + key + "\n[HKEY_CURRENT_USER\\Key\\ApplicationNameA]\n\n" +
          "[HKEY_CURRENT_USER\\Key\\applicationnameb]\n\n",
      head + key + "\n[HKEY_CURRENT_USER\\Key\\ApplicationNameB]\n\n" +
          "[HKEY_CURRENT_USER\\Key\\applicationnamea]\n\n",
      head + key + "\n[HKEY_CURRENT_USER\\Key\\ApplicationName]\n\n" +
          "[HKEY_CURRENT_USER\\Key\\applicationname]\n\n",
      head + key + "\n[HKEY_CURRENT_USER\\Key\\Application\xC3\x80]\n\n" +
          "[HKEY_CURRENT_USER\\Key\\Application\xC3\xA1]\n\n",
      head + key + "\n[HKEY_CURRENT_USER\\Key\\Application\xC3\xA0]\n\n" +
          "[HKEY_CURRENT_USER\\Key\\Application\xC3\x80]\n\n",
      head + key + "\n[HKEY_CURRENT_USER\\Key\\Applicat\x01on]\n\n",
      head + key + "\n[HKEY_CURRENT_USER\\Key\\Applicat\x7Fon]\n\n",
      head + key + "\n[HKEY_CURRENT_USER\\Key\\" + long255 + "]\n\n",
      head + key + "\n[HKEY_CURRENT_USER\\Key\\" + long255 + "n]\n\n",
      head + key + "\n[HKEY_CURRENT_USER\\Key\\" + hangul128 + "]\n\n",
      head + key + "\n[HKEY_CURRENT_USER\\Key\\" + hangul128 + hangul128 + "]\n\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(ExpectSameBothWays(text));
  }
}

TEST(StoreFormTest, TheTextAsPiecesPointsAtTheSectionsThatStandAsTheyWereRead) {
  RegHive made;
  for (int i = 0; i < 200; ++i) {
    made.SetValue("SOFTWARE\\Vendor" + std::to_string(i % 7) + "\\App" + std::to_string(i),
                  RegValue::Text("Path", "C:\\App" + std::to_string(i)));
  }
  auto source = std::make_shared<const std::string>(made.Serialize(kRoot));
  const char* const from = source->data();
  const char* const to = from + source->size();
  kwreg::RegText text;
  std::string expected;
  {
    RegHive lazy;
    RegHive all;
    kwreg::RegParseError error;
    kwreg::RegReadReport report;
    report.readAll = true;
    ASSERT_TRUE(RegHive::Parse(source, kRoot, lazy, error));
    ASSERT_TRUE(RegHive::Parse(*source, kRoot, all, error, &report));
    for (RegHive* hive : {&lazy, &all}) {
      hive->SetValue("SOFTWARE\\Vendor3\\App10", RegValue::Dword("Version", 7));
      hive->EnsureKey("SOFTWARE\\Vendor9");
    }
    expected = all.Serialize(kRoot);
    text = lazy.SerializeText(kRoot);
  }
  // The hive and the caller's pointer are gone: the text keeps what it points at alive.
  source.reset();
  EXPECT_EQ(text.Joined(), expected);
  std::size_t inSource = 0;
  std::size_t total = 0;
  for (std::string_view piece : text.Pieces()) {
    EXPECT_FALSE(piece.empty());
    total += piece.size();
    if (piece.data() >= from && piece.data() + piece.size() <= to) inSource += piece.size();
  }
  EXPECT_EQ(total, text.Size());
  // Everything but the two changed keys' sections (and the header) is pointed at, in a few runs.
  EXPECT_GT(inSource, expected.size() * 9 / 10);
  EXPECT_LE(text.Pieces().size(), 8u);
  // A text from one whole string is that string.
  EXPECT_EQ(kwreg::RegText(std::make_shared<const std::string>("abc")).Joined(), "abc");
  EXPECT_TRUE(kwreg::RegText(std::make_shared<const std::string>()).Pieces().empty());
}

}  // namespace
