// The current user's own folders: the home folder and the folders for configuration and data.
// On POSIX these are the XDG base folders, as the freedesktop base-directory rules give them; the
// registry store keeps its files below the data folder, the shell's special folders are read
// from both. On Windows they are the shell's known folders: the profile, the roaming and the
// local application data (SHGetKnownFolderPath).
//
//   std::string home = kwbase::HomeFolder();        // "/home/kim", "C:\Users\kim"
//   std::string data = kwbase::DataHome(home);      // $XDG_DATA_HOME or "/home/kim/.local/share"
//
// Every path comes without trailing "/" (the root "/" excepted). Texts are the system's
// file-name bytes, kept as they are (bytes above 127 included); on Windows the paths come in the
// system's ANSI code page, with "\" between their parts.
// Errors: nothing raises; what cannot be had is "".
#pragma once

#include <string>

namespace kwbase {

// POSIX: $HOME when it is an absolute path, else the user's entry in the system's user database
// (a relative $HOME is taken as unset); "" when neither gives one. Windows: the profile folder
// (FOLDERID_Profile).
std::string HomeFolder();

// POSIX: $XDG_CONFIG_HOME when it is an absolute path, else home + "/.config" (a relative value
// is ignored, as the base-directory rules ask); "" when neither is there. Windows: the roaming
// application-data folder (FOLDERID_RoamingAppData); home is not used.
std::string ConfigHome(const std::string& home);

// POSIX: $XDG_DATA_HOME when it is an absolute path, else home + "/.local/share"; "" likewise.
// Windows: the local application-data folder (FOLDERID_LocalAppData); home is not used.
std::string DataHome(const std::string& home);

// path without its trailing "/" characters; "/" stays "/".
std::string WithoutTrailingSlashes(std::string path);

}  // namespace kwbase
