// Windows: the special folders are the shell's own, their paths those SHGetFolderPathW gives, in
// the ANSI code page; lists of folders without a path, and paths the code page cannot hold, give
// none.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/shell/SpecialFolder.h"
#include "tests/support/TempFolder.h"

namespace {

// The path SHGetFolderPathW gives for csidl, in the system's ANSI code page; "" when none.
std::string SystemPath(int csidl) {
  wchar_t wide[MAX_PATH] = L"";
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, wide))) return "";
  char ansi[4 * MAX_PATH] = "";
  if (WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, sizeof ansi, nullptr, nullptr) <= 0) return "";
  return ansi;
}

std::string PathOf(LPCITEMIDLIST list) {
  char path[2048];
  return SHGetPathFromIDListA(list, path, sizeof path) ? path : "<none>";
}

TEST(SpecialFolderSystem, PathsAreTheShellsOwn) {
  for (int csidl : {CSIDL_DESKTOP, CSIDL_DESKTOPDIRECTORY, CSIDL_PERSONAL, CSIDL_APPDATA,
                    CSIDL_LOCAL_APPDATA, CSIDL_STARTUP, CSIDL_PROGRAMS, CSIDL_PROFILE,
                    CSIDL_MYMUSIC, CSIDL_MYPICTURES, CSIDL_FONTS, CSIDL_WINDOWS, CSIDL_SYSTEM}) {
    SCOPED_TRACE(csidl);
    TItemIdList list;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, csidl, list.Receive()), S_OK);
    const std::string path = PathOf(list.Get());
    EXPECT_EQ(path, SystemPath(csidl));
    EXPECT_EQ(path.substr(1, 2), ":\\");
  }
}

TEST(SpecialFolderSystem, FoldersWithoutAPathOrOfAnotherCodePageGiveNone) {
  TItemIdList computer;  // "My Computer" is a folder of the shell without a path
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, computer.Receive()), S_OK);
  EXPECT_EQ(PathOf(computer.Get()), "<none>");

  // A folder named in Thai, which neither the Korean nor the Western code page holds.
  TempFolder dir;
  std::string expected = dir.Path();
  for (char& c : expected) c = c == '/' ? '\\' : c;
  const std::wstring base(expected.begin(), expected.end());  // ASCII
  const std::wstring thai = base + L"\\\u0E01\u0E02";
  ASSERT_TRUE(CreateDirectoryW(thai.c_str(), nullptr));
  LPITEMIDLIST list = ILCreateFromPathW(thai.c_str());
  ASSERT_NE(list, nullptr);
  char path[2048];
  path[0] = 'x';
  EXPECT_FALSE(SHGetPathFromIDListA(list, path, sizeof path));
  EXPECT_EQ(path[0], '\0');
  ILFree(list);
  LPITEMIDLIST plain = ILCreateFromPathW(base.c_str());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(PathOf(plain), expected);
  ILFree(plain);
}

}  // namespace
