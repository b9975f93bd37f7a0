// The current user's own folders: the home folder and the folders for configuration and data
// (the XDG base folders on POSIX, the shell's known folders on Windows).
//
//   std::string home = kwbase::HomeFolder();        // "/home/kim", "C:\Users\kim"
//   std::string data = kwbase::DataHome(home);      // $XDG_DATA_HOME or "/home/kim/.local/share"
//
// Every path comes without trailing "/" (the root "/" excepted), as the system's file-name bytes
// (bytes above 127 kept; on Windows in the ANSI code page, with "\" between parts). POSIX reads
// the variables through kwbase::Environment (Environment.h). Errors: nothing raises; what cannot
// be had is "". Thread safety: thread-safe (getpwuid_r; the environment as Environment.h says).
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
