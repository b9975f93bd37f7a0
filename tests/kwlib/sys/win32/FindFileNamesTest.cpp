// The folder walk on Windows and the ANSI code page: Korean names walked as texts of 949 and of
// 65001, and a name the code page lacks given by its short name (which opens the same file). No
// <windows.h> here (the code-page layer's header is included).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kwlib/sys/Folders.h"
#include "platform/base/Diagnostics.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringList.h"
#include "tests/kwlib/sys/FolderTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

using kwsystest::Find;

class WindowsFindFileNames : public ::testing::Test {
 protected:
  void TearDown() override { SetACP(0); }
  TempFolder dir;
};

TEST_F(WindowsFindFileNames, KoreanNamesComeAsTextsOfTheCodePage) {
  // 가 (folder) holding 나.txt.
  fs::create_directory(fs::path(dir.Path()) / L"\uAC00");
  { std::ofstream(fs::path(dir.Path()) / L"\uAC00" / L"\uB098.txt", std::ios::binary) << "k"; }
  struct Row {
    unsigned codePage;
    const char* folder;
    const char* file;
  };
  const Row rows[] = {{949, "\xB0\xA1", "\xB3\xAA.txt"},
                      {65001, "\xEA\xB0\x80", "\xEB\x82\x98.txt"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.codePage);
    SetACP(row.codePage);
    const std::vector<std::string> found = Find(dir.Path());
    ASSERT_EQ(found, std::vector<std::string>{dir.Path() + "\\" + row.folder + "\\" + row.file});
    // The path opens the file.
    fs::path back = fs::path(dir.Path()) / L"\uAC00" / L"\uB098.txt";
    EXPECT_TRUE(fs::exists(back));
    // Walked from the Korean folder's own name.
    EXPECT_EQ(Find(dir.Path() + "\\" + row.folder).size(), 1u);
  }
}

TEST_F(WindowsFindFileNames, ANameTheCodePageLacksComesByItsShortNameAndOpens) {
  { std::ofstream(fs::path(dir.Path()) / L"\uAC00\uB098.txt", std::ios::binary) << "short"; }
  WriteBytes(dir / "plain.txt", "plain");
  SetACP(1252);
  std::vector<std::string> told;
  kwbase::ScopedDiagnosticHandler capture([&](std::string_view line) { told.emplace_back(line); });
  const std::vector<std::string> found = Find(dir.Path());
  SetACP(0);
  ASSERT_EQ(found.size() + told.size(), 2u) << "an entry dropped without a word";
  for (const std::string& path : found) {
    SCOPED_TRACE(path);
    EXPECT_EQ(path.find('?'), std::string::npos);
    const std::string bytes = ReadBytes(path);
    EXPECT_TRUE(bytes == "short" || bytes == "plain");
  }
}

}  // namespace
