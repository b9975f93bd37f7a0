// Test helper (POSIX): a temporary home folder with the XDG variables cleared, for the length of
// a scope, so that special-folder lookups see only what a test writes there.
//
//   TempHome home;                                  // HOME is home.Path(); XDG_* unset
//   home.UserDirsFile(home.Path() + "/.config", "XDG_MUSIC_DIR=\"$HOME/m\"\n");
//
// Thread safety: one test thread; the environment is the process's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

class TempHome {
 public:
  TempHome()
      : home_("HOME", folder_.Path()),
        config_("XDG_CONFIG_HOME", std::nullopt),
        data_("XDG_DATA_HOME", std::nullopt),
        desktop_("XDG_DESKTOP_DIR", std::nullopt),
        documents_("XDG_DOCUMENTS_DIR", std::nullopt),
        pictures_("XDG_PICTURES_DIR", std::nullopt),
        music_("XDG_MUSIC_DIR", std::nullopt),
        videos_("XDG_VIDEOS_DIR", std::nullopt),
        templates_("XDG_TEMPLATES_DIR", std::nullopt) {}
  const std::string& Path() const { return folder_.Path(); }
  // Writes text as folder/user-dirs.dirs, making folder first.
  void UserDirsFile(const std::string& folder, const std::string& text) const {
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "/user-dirs.dirs", text);
  }

 private:
  TempFolder folder_;
  kwtest::ScopedEnv home_, config_, data_, desktop_, documents_, pictures_, music_, videos_,
      templates_;
};
