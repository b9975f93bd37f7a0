// The current user's own folders: the home folder and the XDG base folders for configuration
// and data, as the freedesktop base-directory rules give them. The registry store keeps its
// files below the data folder; the shell's special folders are read from both.
//
//   std::string home = kwbase::HomeFolder();        // "/home/kim"
//   std::string data = kwbase::DataHome(home);      // $XDG_DATA_HOME or "/home/kim/.local/share"
//
// Every path comes without trailing "/" (the root "/" excepted). Texts are the system's
// file-name bytes, kept as they are (bytes above 127 included).
// Errors: nothing raises; what cannot be had is "".
#pragma once

#include <string>

namespace kwbase {

// $HOME when it is an absolute path, else the user's entry in the system's user database (a
// relative $HOME is taken as unset); "" when neither gives one.
std::string HomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else home + "/.config" (a relative value is
// ignored, as the base-directory rules ask); "" when neither is there.
std::string ConfigHome(const std::string& home);

// $XDG_DATA_HOME when it is an absolute path, else home + "/.local/share"; "" likewise.
std::string DataHome(const std::string& home);

// path without its trailing "/" characters; "/" stays "/".
std::string WithoutTrailingSlashes(std::string path);

}  // namespace kwbase
