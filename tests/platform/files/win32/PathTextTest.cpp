// File names between the ANSI code page and the system's UTF-16 at the seam on Windows: Korean
// names under 949 and 65001 created, listed and removed exactly, zero bytes, and names the code
// page lacks given by their short names or told of. No <windows.h> here (the code-page layer's
// header is included).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Diagnostics.h"
#include "platform/files/FileSystem.h"
#include "platform/files/win32/PathText.h"
#include "platform/text/CodePage.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using kwfs::FileKind;
using kwfs::UniqueFile;

class WindowsPathText : public ::testing::Test {
 protected:
  void TearDown() override { SetACP(0); }
};

TEST_F(WindowsPathText, KoreanNamesAreExactUnderEitherCodePage) {
  TempFolder dir;
  const fs::path wide = fs::path(dir.Path()) / L"\uAC00\uB098.txt";
  struct Row {
    unsigned codePage;
    const char* name;
  };
  for (const Row& row :
       {Row{949, "\xB0\xA1\xB3\xAA.txt"}, Row{65001, "\xEA\xB0\x80\xEB\x82\x98.txt"}}) {
    SCOPED_TRACE(row.codePage);
    SetACP(row.codePage);
    std::wstring converted;
    ASSERT_TRUE(kwfs::win32::WidePath(row.name, converted));
    EXPECT_EQ(converted, L"\uAC00\uB098.txt");
    UniqueFile file;
    ASSERT_FALSE(file.Open(dir / row.name, kwfs::kOpenWrite | kwfs::kOpenCreate, 0600));
    file.Close();
    EXPECT_TRUE(fs::is_regular_file(wide));
    // Listed back in the same code page.
    UniqueFile folder;
    ASSERT_FALSE(folder.Open(dir.Path(), kwfs::kOpenRead | kwfs::kOpenFolder));
    std::vector<kwfs::FolderEntry> entries;
    ASSERT_FALSE(kwfs::Fs().ListFolder(folder.Get(), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, row.name);
    EXPECT_EQ(entries[0].kind, FileKind::kRegular);
    EXPECT_FALSE(kwfs::Fs().Unlink(dir / row.name));
    EXPECT_FALSE(fs::exists(wide));
  }
  SetACP(0);
  std::wstring converted;
  EXPECT_TRUE(kwfs::win32::WidePath(std::string("a\0b", 3), converted));
  EXPECT_EQ(converted, L"a");  // a zero byte ends a name
  EXPECT_TRUE(kwfs::win32::WidePath("", converted));
  EXPECT_TRUE(converted.empty());
}

TEST_F(WindowsPathText, ANameTheCodePageLacksIsListedByItsShortNameOrToldOf) {
  // Under 1252 Hangul has no bytes: the entry is given by its short name, which opens the same
  // file, or where the volume has none, left out with a diagnostic.
  TempFolder dir;
  WriteBytes(dir / "plain.txt", "p");
  const fs::path wide = fs::path(dir.Path()) / L"\uAC00\uB098.txt";
  { std::ofstream(wide, std::ios::binary) << "k"; }
  SetACP(1252);
  std::vector<std::string> told;
  kwbase::ScopedDiagnosticHandler capture([&](std::string_view line) { told.emplace_back(line); });
  UniqueFile folder;
  ASSERT_FALSE(folder.Open(dir.Path(), kwfs::kOpenRead | kwfs::kOpenFolder));
  std::vector<kwfs::FolderEntry> entries;
  ASSERT_FALSE(kwfs::Fs().ListFolder(folder.Get(), entries));
  SetACP(0);
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name);
  ASSERT_TRUE(std::find(names.begin(), names.end(), "plain.txt") != names.end());
  if (names.size() == 2) {
    const std::string shortName = names[0] == "plain.txt" ? names[1] : names[0];
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(ReadBytes(dir / shortName), "k");
  } else {
    ASSERT_EQ(names.size(), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("lacks characters"), std::string::npos) << told[0];
  }
}

TEST_F(WindowsPathText, NothingIsGuessed) {
  // A lead byte of 949 without its second byte, bytes that are no UTF-8: refused, not "?".
  struct Row {
    unsigned codePage;
    std::string name;
  };
  const Row rows[] = {{949, "a\xB0"}, {65001, "a\xFF"}, {65001, "a\xEA\xB0"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.codePage);
    SetACP(row.codePage);
    std::wstring wide = L"left";
    EXPECT_FALSE(kwfs::win32::WidePath(row.name, wide));
    EXPECT_TRUE(wide.empty());
  }
  SetACP(1252);
  std::string narrow;
  EXPECT_FALSE(kwfs::win32::NarrowName(L"x\uAC00y", narrow));
  EXPECT_EQ(narrow, "x?y");
  EXPECT_TRUE(kwfs::win32::NarrowName(L"caf\u00E9", narrow));
  EXPECT_EQ(narrow, "caf\xE9");
  SetACP(65001);
  EXPECT_FALSE(kwfs::win32::NarrowName(std::wstring(1, wchar_t(0xD800)), narrow));
}

}  // namespace
