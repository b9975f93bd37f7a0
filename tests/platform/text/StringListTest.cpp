// Tests of TStrings and TStringList: items and their objects, index errors, the whole-text form
// and loading a file.
#include "platform/text/StringList.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::vector<std::string> Items(const TStrings& list) {
  std::vector<std::string> items;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

class Marker : public TObject {};

// A list built only on the abstract base's storage calls, with no objects: what TStrings
// itself does (Add, Put, Text, LoadFromFile) must work through them.
class PlainStrings : public TStrings {
 public:
  void Insert(std::int32_t index, const std::string& text) override {
    if (index < 0 || index > Count()) IndexError(index);
    items_.insert(items_.begin() + index, text);
  }
  void Delete(std::int32_t index) override {
    Check(index);
    items_.erase(items_.begin() + index);
  }
  void Clear() override { items_.clear(); }

 protected:
  std::string Get(std::int32_t index) const override {
    Check(index);
    return items_[static_cast<std::size_t>(index)];
  }
  std::int32_t GetCount() const override { return static_cast<std::int32_t>(items_.size()); }

 private:
  void Check(std::int32_t index) const {
    if (index < 0 || index >= Count()) IndexError(index);
  }
  std::vector<std::string> items_;
};

class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kwsl-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) path_ = name.data();
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name, const std::string& bytes) const {
    std::string full = path_ + "/" + name;
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
  }

 private:
  std::string path_;
};

struct TextCase {
  const char* label;
  std::string text;
  std::vector<std::string> lines;
};

const std::vector<TextCase>& TextCases() {
  static const std::vector<TextCase> cases = {
      {"empty", "", {}},
      {"one line, no break", "abc", {"abc"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"bare CR", "a\rb\r", {"a", "b"}},
      {"mixed, CR last", "a\r\nb\nc\r", {"a", "b", "c"}},
      {"a break alone is one empty line", "\r\n", {""}},
      {"CR CR", "a\r\rb", {"a", "", "b"}},
      {"LF CR", "a\n\rb", {"a", "", "b"}},
      {"LF LF", "\n\n", {"", ""}},
      {"ends at the first zero byte", "a\nb\0c\nd"s, {"a", "b"}},
      {"zero byte first", "\0a\n"s, {}},
      {"blanks kept", " a \t\r\n", {" a \t"}},
      {"bytes above 127", "\xB0\xA1\n\xFF\x80", {"\xB0\xA1", "\xFF\x80"}},
  };
  return cases;
}

TEST(StringListTest, TextSplitsAtCrLfLfAndCr) {
  for (const TextCase& c : TextCases()) {
    SCOPED_TRACE(c.label);
    TStringList list;
    list.Add("earlier item");
    list.Text(c.text);
    EXPECT_EQ(Items(list), c.lines);
    // The abstract base does the same through its storage calls.
    PlainStrings plain;
    plain.Add("earlier item");
    plain.Text(c.text);
    EXPECT_EQ(Items(plain), c.lines);
  }
}

TEST(StringListTest, TextJoinsEveryItemWithTheLineBreak) {
  TStringList list;
  EXPECT_EQ(list.Text(), "");
  list.Add("a");
  list.Add("");
  list.Add("b\xB0");
  EXPECT_EQ(list.Text(), "a\r\n\r\nb\xB0\r\n");
  list.LineBreak("\n");
  EXPECT_EQ(list.Text(), "a\n\nb\xB0\n");
  // Reading the text back gives the same items.
  TStringList back;
  back.Text(list.Text());
  EXPECT_EQ(Items(back), Items(list));
}

TEST(StringListTest, ItemsCarryTheirObjects) {
  Marker first;
  Marker second;
  TStringList list;
  EXPECT_EQ(list.Add("a"), 0);
  EXPECT_EQ(list.AddObject("b", &first), 1);
  list.InsertObject(0, "z", &second);
  list.Insert(2, "m");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"z", "a", "m", "b"}));
  EXPECT_EQ(list.Objects(0), &second);
  EXPECT_EQ(list.Objects(1), nullptr);
  EXPECT_EQ(list.Objects(3), &first);

  list.Strings(3, "B");  // the text changes, the object stays
  EXPECT_EQ(list.Strings(3), "B");
  EXPECT_EQ(list.Objects(3), &first);
  list.Objects(1, &first);
  EXPECT_EQ(list.Objects(1), &first);

  list.Delete(0);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "m", "B"}));
  EXPECT_EQ(list.Objects(0), &first);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);

  PlainStrings plain;
  plain.Add("x");
  plain.Strings(0, "y");
  EXPECT_EQ(Items(plain), (std::vector<std::string>{"y"}));
  EXPECT_EQ(plain.Objects(0), nullptr);
}

TEST(StringListTest, ItemsAreKeptByteForByte) {
  TStringList list;
  list.Add("a\0b"s);
  list.Add("\r\n");
  EXPECT_EQ(list[0], "a\0b"s);
  EXPECT_EQ(list[1], "\r\n");
}

TEST(StringListTest, IndexesOutsideTheListRaise) {
  TStringList list;
  list.Add("a");
  list.Add("b");
  for (std::int32_t bad : {-1, 2, 100, INT32_MIN}) {
    SCOPED_TRACE("index " + std::to_string(bad));
    EXPECT_THROW(list.Strings(bad), EStringListError);
    EXPECT_THROW(list[bad], EStringListError);
    EXPECT_THROW(list.Strings(bad, "x"), EStringListError);
    EXPECT_THROW(list.Objects(bad), EStringListError);
    EXPECT_THROW(list.Delete(bad), EStringListError);
  }
  EXPECT_THROW(list.Insert(3, "x"), EStringListError);
  EXPECT_THROW(list.Insert(-1, "x"), EStringListError);
  list.Insert(2, "c");  // at the end is allowed
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c"}));
  try {
    list.Delete(7);
    FAIL() << "no error raised";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find('7'), std::string::npos) << e.Message();
  }
}

TEST(StringListTest, LoadFromFileGivesTheFilesLines) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  for (const TextCase& c : TextCases()) {
    SCOPED_TRACE(c.label);
    const std::string name = dir.File("lines.txt", c.text);
    TStringList list;
    list.Add("earlier item");
    list.LoadFromFile(name);
    EXPECT_EQ(Items(list), c.lines);
  }
  // A big file with long lines comes in whole.
  std::string big;
  for (int i = 0; i < 3000; ++i) big += std::string(static_cast<std::size_t>(i % 97), 'x') + "\r\n";
  TStringList list;
  list.LoadFromFile(dir.File("big.txt", big));
  ASSERT_EQ(list.Count(), 3000);
  EXPECT_EQ(list[2999], std::string(2999 % 97, 'x'));
}

TEST(StringListTest, LoadFromFileRaisesWhenTheFileCannotBeReadAndKeepsTheItems) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  TStringList list;
  list.Add("kept");
  EXPECT_THROW(list.LoadFromFile(dir.Path() + "/missing.txt"), EFOpenError);
  EXPECT_THROW(list.LoadFromFile(""), EFOpenError);
  EXPECT_THROW(list.LoadFromFile(dir.Path()), EReadError);  // a folder opens but does not read
  EXPECT_EQ(Items(list), (std::vector<std::string>{"kept"}));
  try {
    list.LoadFromFile(dir.Path() + "/missing.txt");
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find("missing.txt"), std::string::npos) << e.Message();
  }
}

}  // namespace
