// Special folders on POSIX: the XDG user folders and the home folder behind the CSIDL
// identifiers, each path ending in exactly one "/".
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "kwlib/sys/Folders.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"
#include "tests/support/posix/TempHome.h"

namespace {

using kwtest::ScopedEnv;

TEST(GetSpecialFolderName, EveryPathEndsInExactlyOneSlash) {
  TempHome home;
  const std::string h = home.Path();
  std::filesystem::create_directories(h + "/.config");
  // The desktop entry needs $HOME replaced by the home folder and already ends in a slash; the
  // music entry ends in two, of which one must be left.
  WriteBytes(h + "/.config/user-dirs.dirs",
             "XDG_DESKTOP_DIR=\"$HOME/\xEB\xB0\x94\xED\x83\x95\xED\x99\x94\xEB\xA9\xB4/\"\n"
             "XDG_MUSIC_DIR=\"/srv/music//\"\n");
  // Set only in the environment, with no entry in the file above: three slashes at the end come
  // down to one.
  ScopedEnv pictures("XDG_PICTURES_DIR", "/pics///");
  struct Row {
    std::int32_t id;
    std::string path;
  };
  // Folders set in neither place are expected at their defaults below the home. The last four
  // identifiers name no folder here and must give an empty text, not a lone "/".
  const Row rows[] = {
      {CSIDL_DESKTOP, h + "/\xEB\xB0\x94\xED\x83\x95\xED\x99\x94\xEB\xA9\xB4/"},
      {CSIDL_DESKTOPDIRECTORY, h + "/\xEB\xB0\x94\xED\x83\x95\xED\x99\x94\xEB\xA9\xB4/"},
      {CSIDL_PERSONAL, h + "/Documents/"},
      {CSIDL_MYPICTURES, "/pics/"},
      {CSIDL_MYMUSIC, "/srv/music/"},
      {CSIDL_MYVIDEO, h + "/Videos/"},
      {CSIDL_TEMPLATES, h + "/Templates/"},
      {CSIDL_APPDATA, h + "/.config/"},
      {CSIDL_LOCAL_APPDATA, h + "/.local/share/"},
      {CSIDL_STARTUP, h + "/.config/autostart/"},
      {CSIDL_PROGRAMS, h + "/.local/share/applications/"},
      {CSIDL_FONTS, h + "/.local/share/fonts/"},
      {CSIDL_PROFILE, h + "/"},
      {0x0001, ""},
      {0x0023, ""},
      {0x8005, ""},
      {-1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(GetSpecialFolderName(row.id), row.path);
  }
}

TEST(GetSpecialFolderName, TheRootKeepsItsOneSlashAndLongPathsDoNotFit) {
  TempHome home;
  {
    // The root is already a slash, so joining blindly would give "//" and "//Documents/".
    ScopedEnv root("HOME", "/");
    EXPECT_EQ(GetSpecialFolderName(CSIDL_PROFILE), "/");
    EXPECT_EQ(GetSpecialFolderName(CSIDL_PERSONAL), "/Documents/");
  }
  // 1 + 2046 characters and the zero make 2048 bytes, which still fit; the slash added to the
  // result is not counted.
  ScopedEnv fits("XDG_MUSIC_DIR", "/" + std::string(2046, 'm'));
  EXPECT_EQ(GetSpecialFolderName(CSIDL_MYMUSIC), "/" + std::string(2046, 'm') + "/");
  ScopedEnv tooLong("XDG_VIDEOS_DIR", "/" + std::string(2047, 'v'));  // with its zero: 2049 bytes
  // One character more gives an empty text, neither a cut path nor the default Videos folder.
  EXPECT_EQ(GetSpecialFolderName(CSIDL_MYVIDEO), "");
}

}  // namespace
