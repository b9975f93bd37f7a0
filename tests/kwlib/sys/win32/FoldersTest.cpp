// The folder walk on Windows against the system: hidden and system files listed, entries joined
// with "\", and trees deeper than the old MAX_PATH limit, built with extended-length paths.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "kwlib/sys/Folders.h"
#include "platform/text/StringList.h"
#include "tests/kwlib/sys/FolderTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

using kwsystest::Find;

// The extended-length form of an absolute ASCII path, which the system takes at any length.
fs::path Extended(const std::string& path) {
  std::wstring wide(path.begin(), path.end());
  for (wchar_t& c : wide) c = c == L'/' ? L'\\' : c;
  return fs::path(L"\\\\?\\" + wide);
}

TEST(WindowsFindFile, HiddenAndSystemFilesAreListedWithBackslashes) {
  TempFolder dir;
  std::string folder = dir.Path();
  for (char& c : folder) c = c == '/' ? '\\' : c;
  WriteBytes(folder + "\\plain.txt", "p");
  WriteBytes(folder + "\\hidden.txt", "h");
  ASSERT_TRUE(SetFileAttributesA((folder + "\\hidden.txt").c_str(),
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  fs::create_directory(fs::path(folder) / "sub");
  ASSERT_TRUE(SetFileAttributesA((folder + "\\sub").c_str(), FILE_ATTRIBUTE_HIDDEN));
  WriteBytes(folder + "\\sub\\inner.txt", "i");
  std::vector<std::string> found = Find(folder);
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()),
            (std::set<std::string>{folder + "\\plain.txt", folder + "\\hidden.txt",
                                   folder + "\\sub\\inner.txt"}));
  // A drive-style folder text ending in a separator is used as it is.
  EXPECT_EQ(Find(folder + "\\sub\\"), std::vector<std::string>{folder + "\\sub\\\\inner.txt"});
  SetFileAttributesA((folder + "\\hidden.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsFindFile, ThereIsNoLimitOnDepth) {
  // Deeper than MAX_PATH many times over: 150 levels, some 2700 characters (Wine keeps to the
  // host's 4096 bytes for a whole path, Windows takes 32767 characters).
  TempFolder dir;
  const std::string step = "folder-0123456789";
  const int depth = 150;
  std::string path = dir.Path();
  for (int i = 0; i < depth; ++i) {
    path += "\\" + step;
    ASSERT_TRUE(fs::create_directory(Extended(path))) << i;
  }
  const std::string bottom = path + "\\bottom";
  { std::ofstream(Extended(bottom), std::ios::binary) << "b"; }
  ASSERT_GT(bottom.size(), std::size_t{10 * MAX_PATH});
  std::string expected = dir.Path();
  for (int i = 0; i < depth; ++i) expected += "\\" + step;
  expected += "\\bottom";
  EXPECT_EQ(Find(dir.Path()), std::vector<std::string>{expected});
  // Removed step by step from the bottom (std::filesystem does not walk such paths).
  EXPECT_TRUE(DeleteFileW(Extended(bottom).c_str()));
  for (int i = depth; i > 0; --i) {
    EXPECT_TRUE(RemoveDirectoryW(Extended(path).c_str())) << i;
    path.erase(path.rfind('\\'));
  }
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
