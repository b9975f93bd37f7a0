// Special folders on every system: the paths of the folders the library asks for, and the path
// of an item-identifier list written into a buffer of a given size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell/SpecialFolder.h"

namespace {

// The path of folder csidl, through a buffer of 2048 bytes; "" when there is none.
std::string PathOf(std::int32_t csidl) {
  TItemIdList list;
  if (SHGetSpecialFolderLocation(nullptr, csidl, list.Receive()) != S_OK) return "";
  char path[2048];
  if (!SHGetPathFromIDListA(list.Get(), path, sizeof path)) return "";
  return path;
}

TEST(SpecialFolder, TheLibrarysFoldersHavePathsWithoutATrailingSeparator) {
  for (std::int32_t csidl : {CSIDL_DESKTOP, CSIDL_DESKTOPDIRECTORY, CSIDL_PERSONAL, CSIDL_APPDATA,
                             CSIDL_LOCAL_APPDATA, CSIDL_STARTUP, CSIDL_PROGRAMS, CSIDL_PROFILE}) {
    SCOPED_TRACE(csidl);
    const std::string path = PathOf(csidl);
    ASSERT_GT(path.size(), 1u);
    EXPECT_NE(path.back(), kwshell::kFolderSeparator);
  }
}

TEST(SpecialFolder, APathWritesOnlyIntoTheBufferGiven) {
  TItemIdList list;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PROFILE, list.Receive()), S_OK);
  const std::string path = PathOf(CSIDL_PROFILE);
  ASSERT_FALSE(path.empty());
  std::vector<char> buffer(path.size() + 8, '#');
  // The path and its zero need path.size() + 1 bytes: one fewer fails and writes only a zero.
  EXPECT_FALSE(SHGetPathFromIDListA(list.Get(), buffer.data(), path.size()));
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '#');
  EXPECT_TRUE(SHGetPathFromIDListA(list.Get(), buffer.data(), path.size() + 1));
  EXPECT_EQ(std::string(buffer.data()), path);
  EXPECT_EQ(buffer[path.size() + 1], '#');
  EXPECT_FALSE(SHGetPathFromIDListA(nullptr, buffer.data(), buffer.size()));
  EXPECT_FALSE(SHGetPathFromIDListA(list.Get(), nullptr, 10));
  EXPECT_FALSE(SHGetPathFromIDListA(list.Get(), buffer.data(), 0));
}

}  // namespace
