// POSIX: the freedesktop user folders that stand for the shell's special folders: the home
// folder, the XDG configuration and data folders, and the user folders of user-dirs.dirs.
//
//   std::string home = kwshell::HomeFolder();                 // "/home/kim"
//   kwshell::UserDirs dirs = kwshell::ParseUserDirs(
//       "XDG_DOCUMENTS_DIR=\"$HOME/문서\"\n", home);            // dirs["DOCUMENTS"] = "/home/kim/문서"
//   kwshell::UserDir("DOCUMENTS", "Documents");                 // the same, read from the files
//
// Every path comes without trailing "/" (the root "/" excepted) and is joined without doubling
// a "/". Texts are the system's file-name bytes, kept as they are (bytes above 127 included).
// Errors: nothing raises; what cannot be read counts as not set.
#pragma once

#include <map>
#include <string>

namespace kwshell {

// Folder keys ("DESKTOP", "DOCUMENTS", ...: the part between XDG_ and _DIR) to their paths.
using UserDirs = std::map<std::string, std::string>;

// The home folder: $HOME when set and not empty, else the user's entry in the system's user
// database; "" when neither gives one.
std::string HomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else home + "/.config" (a relative value is
// ignored, as the base-directory rules ask); "" when neither is there.
std::string ConfigHome(const std::string& home);
// $XDG_DATA_HOME when it is an absolute path, else home + "/.local/share"; "" likewise.
std::string DataHome(const std::string& home);

// The entries of a user-dirs.dirs text. Each line XDG_<KEY>_DIR="<value>" sets KEY; blank lines
// and lines starting with "#" are skipped, a later line for a key replaces an earlier one. The
// value is either "$HOME" followed by "/..." or nothing (relative to home) or an absolute path;
// any other value is ignored. Inside the quotes a backslash makes the next $, `, " or \ plain;
// an unquoted value runs to the first blank. A line without its closing quote is ignored.
UserDirs ParseUserDirs(const std::string& text, const std::string& home);

// The user folder KEY: $XDG_<KEY>_DIR when it is an absolute path; else the entry of
// user-dirs.dirs in ConfigHome(HomeFolder()); else the home folder + "/" + fallback (Desktop,
// Documents, Pictures, Music, Videos, Templates: the documented defaults). "" when there is no
// home folder and the environment names none.
std::string UserDir(const std::string& key, const std::string& fallback);

}  // namespace kwshell
