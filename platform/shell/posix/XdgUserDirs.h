// POSIX: the freedesktop user folders that stand for the shell's special folders: the user
// folders of user-dirs.dirs, beside the home and XDG base folders of platform/base/UserFolders.h.
//
//   std::string home = kwbase::HomeFolder();                  // "/home/kim"
//   kwshell::UserDirs dirs = kwshell::ParseUserDirs(
//       "XDG_DOCUMENTS_DIR=\"$HOME/문서\"\n", home);            // dirs["DOCUMENTS"] =
//       "/home/kim/문서"
//   kwshell::UserDir("DOCUMENTS", "Documents");                 // the same, read from the files
//
// Every path comes without trailing "/" (the root "/" excepted) and is joined without doubling
// a "/". Texts are the system's file-name bytes, kept as they are (bytes above 127 included).
// Errors: nothing raises; what cannot be read counts as not set.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/base/UserFolders.h"

namespace kwshell {

// Folder keys ("DESKTOP", "DOCUMENTS", ...: the part between XDG_ and _DIR) to their paths.
using UserDirs = std::map<std::string, std::string>;

using kwbase::ConfigHome;
using kwbase::DataHome;
using kwbase::HomeFolder;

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

// The path of special folder csidl (SpecialFolder.h), without a trailing "/" (the root
// excepted); "" when the identifier is unknown or the folder has no path here. known is set to
// whether the identifier is one this layer knows.
std::string SpecialFolderPath(std::int32_t csidl, bool& known);

}  // namespace kwshell
