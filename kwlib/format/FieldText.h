// Small text helpers shared by the identifier and date routines (internal to kwlib/format).
// Thread safety: no state; safe from any thread.
#pragma once

#include <string>

namespace kwformat {

// The text with its leading and trailing bytes up to 0x20 (blanks and control characters) cut;
// bytes above 127 stay.
std::string TrimControls(const std::string& text);

}  // namespace kwformat
