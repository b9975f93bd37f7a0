// POSIX: the freedesktop user folders (user-dirs.dirs, XDG variables, defaults) behind the
// special-folder identifiers, and the item-identifier lists that carry them.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/shell/SpecialFolder.h"
#include "platform/shell/posix/XdgUserDirs.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"
#include "tests/support/posix/TempHome.h"

namespace {

using kwtest::ScopedEnv;

// ParseUserDirs is checked on plain text with a given home, so neither the environment nor the
// disk plays a part. A key in the result is the part between XDG_ and _DIR, and its value is an
// absolute path with $HOME filled in. Lines that do not fit are skipped without an error and
// without spoiling the others.
TEST(XdgUserDirs, UserDirsLinesGiveTheirFolders) {
  struct Row {
    const char* label;
    std::string text;
    kwshell::UserDirs dirs;
  };
  const std::string home = "/home/kim";
  // $HOME counts only before a slash or at the end of the value, so "$HOMEx/v" is a relative path
  // and is dropped. A backslash is removed before a quote, a dollar sign or another backslash but
  // stays before other characters, as in \x.
  const Row rows[] = {
      {"the standard file",
       "# written by "
       "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/"
       "Docs\"\n",
       {{"DESKTOP", "/home/kim/Desktop"}, {"DOCUMENTS", "/home/kim/Docs"}}},
      {"absolute", "XDG_MUSIC_DIR=\"/data/music\"", {{"MUSIC", "/data/music"}}},
      {"$HOME alone is the home folder",
       "XDG_DESKTOP_DIR=\"$HOME\"\nXDG_MUSIC_DIR=\"$HOME/\"",
       {{"DESKTOP", "/home/kim"}, {"MUSIC", "/home/kim"}}},
      {"trailing slashes go", "XDG_VIDEOS_DIR=\"/v//\"", {{"VIDEOS", "/v"}}},
      {"the root stays", "XDG_VIDEOS_DIR=\"/\"", {{"VIDEOS", "/"}}},
      {"relative values are ignored", "XDG_MUSIC_DIR=\"Music\"\nXDG_VIDEOS_DIR=\"$HOMEx/v\"", {}},
      {"a later line wins", "XDG_MUSIC_DIR=\"/a\"\nXDG_MUSIC_DIR=\"/b\"", {{"MUSIC", "/b"}}},
      {"escapes",
       "XDG_MUSIC_DIR=\"$HOME/My \\\"Music\\\" \\$1 \\\\ \\x\"",
       {{"MUSIC", "/home/kim/My \"Music\" $1 \\ \\x"}}},
      {"an escaped $HOME is plain text, not absolute", "XDG_MUSIC_DIR=\"\\$HOME/m\"", {}},
      {"unquoted", "XDG_MUSIC_DIR=$HOME/m # note", {{"MUSIC", "/home/kim/m"}}},
      {"no closing quote", "XDG_MUSIC_DIR=\"$HOME/m", {}},
      {"blank lines, comments, leading blanks, CR LF",
       "\n   \n  # x\n\tXDG_PICTURES_DIR=\"$HOME/P\"\r\n",
       {{"PICTURES", "/home/kim/P"}}},
      {"names that are no XDG_*_DIR",
       "HOME=\"/x\"\nXDG__DIR=\"/y\"\nXDG_MUSIC=\"/z\"\nXDG MUSIC_DIR=\"/w\"",
       {}},
      {"bytes above 127",
       "XDG_DOCUMENTS_DIR=\"$HOME/\xEB\xAC\xB8\xEC\x84\x9C\"",
       {{"DOCUMENTS", "/home/kim/\xEB\xAC\xB8\xEC\x84\x9C"}}},
      {"empty", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // The whole maps are compared, so an unexpected extra folder fails as well as a missing one.
    EXPECT_EQ(kwshell::ParseUserDirs(row.text, home), row.dirs);
  }
  // A home of "/" joins without doubling the slash.
  EXPECT_EQ(kwshell::ParseUserDirs("XDG_MUSIC_DIR=\"$HOME/m\"", "/"),
            (kwshell::UserDirs{{"MUSIC", "/m"}}));
}

// Goes the way a caller does, from identifier to item list to path. The two texts in angle
// brackets cannot equal an absolute path, and they tell in a failure report which step went wrong.
std::string PathOf(std::int32_t csidl) {
  TItemIdList list;
  if (SHGetSpecialFolderLocation(nullptr, csidl, list.Receive()) != S_OK) return "<failed>";
  char path[2048];
  if (!SHGetPathFromIDListA(list.Get(), path, sizeof path)) return "<no path>";
  return path;
}

TEST(SpecialFolder, IdentifiersMapToTheUserFoldersWithTheirDefaults) {
  TempHome home;
  const std::string h = home.Path();
  struct Row {
    std::int32_t csidl;
    std::string path;
  };
  // Both desktop identifiers give one folder. Start-up lies under the configuration folder, and
  // programs and fonts lie under the data folder, so they move along when those are moved in the
  // next test.
  const Row rows[] = {
      {CSIDL_DESKTOP, h + "/Desktop"},
      {CSIDL_DESKTOPDIRECTORY, h + "/Desktop"},
      {CSIDL_PERSONAL, h + "/Documents"},
      {CSIDL_MYPICTURES, h + "/Pictures"},
      {CSIDL_MYMUSIC, h + "/Music"},
      {CSIDL_MYVIDEO, h + "/Videos"},
      {CSIDL_TEMPLATES, h + "/Templates"},
      {CSIDL_APPDATA, h + "/.config"},
      {CSIDL_LOCAL_APPDATA, h + "/.local/share"},
      {CSIDL_STARTUP, h + "/.config/autostart"},
      {CSIDL_PROGRAMS, h + "/.local/share/applications"},
      {CSIDL_FONTS, h + "/.local/share/fonts"},
      {CSIDL_PROFILE, h},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.csidl);
    EXPECT_EQ(PathOf(row.csidl), row.path);
  }
}

TEST(SpecialFolder, UserDirsAndXdgVariablesMoveTheFolders) {
  TempHome home;
  const std::string h = home.Path();
  // One value with bytes above 127, one with a trailing slash to be trimmed, and one relative
  // value that must give way to the default.
  home.UserDirsFile(h + "/.config",
                    "XDG_DESKTOP_DIR=\"$HOME/\xEB\xB0\x94\xED\x83\x95\xED\x99\x94\xEB\xA9\xB4\"\n"
                    "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\nXDG_MUSIC_DIR=\"music\"\n");
  EXPECT_EQ(PathOf(CSIDL_DESKTOP), h + "/\xEB\xB0\x94\xED\x83\x95\xED\x99\x94\xEB\xA9\xB4");
  EXPECT_EQ(PathOf(CSIDL_PERSONAL), "/srv/docs");
  EXPECT_EQ(PathOf(CSIDL_MYMUSIC), h + "/Music");  // the relative value is ignored

  // The environment names a folder before the file does; relative values there are ignored too.
  {
    // The file still says /srv/docs, so /env/docs shows that the variable goes first.
    ScopedEnv documents("XDG_DOCUMENTS_DIR", "/env/docs/");
    ScopedEnv pictures("XDG_PICTURES_DIR", "relative/pics");
    EXPECT_EQ(PathOf(CSIDL_PERSONAL), "/env/docs");
    EXPECT_EQ(PathOf(CSIDL_MYPICTURES), h + "/Pictures");
  }

  // XDG_CONFIG_HOME moves the configuration folder, and with it user-dirs.dirs and start-up.
  TempFolder config;
  // This second file lies directly in the other folder and is read only while XDG_CONFIG_HOME
  // points there.
  home.UserDirsFile(config.Path(), "XDG_DESKTOP_DIR=\"/other/desk\"\n");
  TempFolder data;
  {
    // The added slash must not appear in the results, nor double up in the start-up path.
    ScopedEnv configHome("XDG_CONFIG_HOME", config.Path() + "/");
    ScopedEnv dataHome("XDG_DATA_HOME", data.Path());
    EXPECT_EQ(PathOf(CSIDL_DESKTOP), "/other/desk");
    EXPECT_EQ(PathOf(CSIDL_APPDATA), config.Path());
    EXPECT_EQ(PathOf(CSIDL_STARTUP), config.Path() + "/autostart");
    EXPECT_EQ(PathOf(CSIDL_LOCAL_APPDATA), data.Path());
    EXPECT_EQ(PathOf(CSIDL_PROGRAMS), data.Path() + "/applications");
    EXPECT_EQ(PathOf(CSIDL_FONTS), data.Path() + "/fonts");
  }
  {
    // A relative or empty value counts as unset, so both defaults under the home folder return.
    ScopedEnv configHome("XDG_CONFIG_HOME", "relative");
    ScopedEnv dataHome("XDG_DATA_HOME", "");
    EXPECT_EQ(PathOf(CSIDL_APPDATA), h + "/.config");
    EXPECT_EQ(PathOf(CSIDL_LOCAL_APPDATA), h + "/.local/share");
  }
}

TEST(SpecialFolder, WithoutHomeTheUserDatabaseGivesIt) {
  TempHome home;
  TempFolder config;  // so that no real user-dirs.dirs is read
  ScopedEnv noHome("HOME", std::nullopt);
  ScopedEnv configHome("XDG_CONFIG_HOME", config.Path());
  passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  // Copied at once, because getpwuid returns storage that a later lookup may overwrite. Trailing
  // slashes are cut so that the text compares equal to the trimmed folder.
  std::string pw = entry->pw_dir;
  while (pw.size() > 1 && pw.back() == '/') pw.pop_back();
  EXPECT_EQ(PathOf(CSIDL_PROFILE), pw);
  // A home of "/" contributes nothing in front of the name, since "/" + "/Documents" would double
  // the slash.
  EXPECT_EQ(PathOf(CSIDL_PERSONAL), (pw == "/" ? "" : pw) + "/Documents");
  // Set on top of the removed HOME and destroyed before it, so the changes are undone in reverse
  // order.
  ScopedEnv root("HOME", "/");
  EXPECT_EQ(PathOf(CSIDL_PROFILE), "/");
  EXPECT_EQ(PathOf(CSIDL_MYVIDEO), "/Videos");
}

TEST(SpecialFolder, UnknownIdentifiersFail) {
  TempHome home;
  // Beside small numbers that have no folder here, the list tries a negative value and the largest
  // 32-bit one.
  for (std::int32_t csidl : {0x0001, 0x0003, 0x0023, 0x002e, 0x8005, -1, 0x7FFFFFFF}) {
    SCOPED_TRACE(csidl);
    LPITEMIDLIST list = reinterpret_cast<LPITEMIDLIST>(&home);  // must be set to null
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, csidl, &list), E_INVALIDARG);
    EXPECT_EQ(list, nullptr);
  }
  // Even a known identifier fails when there is nowhere to store the list.
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PROFILE, nullptr), E_INVALIDARG);
}

}  // namespace
