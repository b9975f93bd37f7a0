// The full path of the running program, for TApplication::ExeName. One per-OS file implements it.
//
//   std::string self = kwui::ProgramPath();   // "/usr/local/bin/quorvel"
//
// Errors: none raise; "" when the system cannot tell.
#pragma once

#include <string>

namespace kwui {
std::string ProgramPath();
}  // namespace kwui
