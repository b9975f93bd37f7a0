// Shortcuts, common to every system: hot-key texts and the checks before a save; the file is
// written by each system's half (ShellLinkOs.h).
#include "platform/shell/ShellLink.h"

#include <string>

#include "platform/base/Ascii.h"
#include "platform/shell/ShellLinkOs.h"

namespace kwshell {

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = kwbase::ToUpperAscii(c);
  return text;
}

}  // namespace

// Splits the text at each "+": parts before the last must be modifiers and the last must be the
// key. "CTRL+ALT+E" gives modifiers 2 | 4 = 6 and key 0x45, hence 0x0645. On failure hotKey stays
// 0, since it is set only after the whole text has passed.
bool ParseHotKey(const std::string& text, std::uint16_t& hotKey) {
  hotKey = 0;
  if (text.empty()) return true;
  unsigned modifiers = 0;
  unsigned key = 0;
  std::size_t start = 0;
  for (;;) {
    std::size_t plus = text.find('+', start);
    std::string part =
        Upper(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
    bool last = plus == std::string::npos;
    // An empty part comes from a leading, doubled or trailing "+", as in "CTRL+".
    if (part.empty() || key != 0) return false;
    if (!last) {
      unsigned bit = part == "SHIFT"  ? 1u
                     : part == "CTRL" ? 2u
                     : part == "ALT"  ? 4u
                     : part == "EXT"  ? 8u
                                      : 0u;
      // Refuses a modifier given twice, and a key placed before the end, as in "E+CTRL".
      if (bit == 0 || (modifiers & bit) != 0) return false;
      modifiers |= bit;
      start = plus + 1;
      continue;
    }
    if (part.size() == 1 &&
        ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= '0' && part[0] <= '9'))) {
      key = static_cast<unsigned char>(part[0]);  // the virtual-key codes of letters and digits
    } else if (part.size() >= 2 && part.size() <= 3 && part[0] == 'F' && kwbase::IsDigit(part[1]) &&
               (part.size() == 2 || kwbase::IsDigit(part[2])) && part[1] != '0') {
      // At most two digits get here, so stoi cannot throw; "F0" and "F05" have already failed the
      // test above.
      int number = std::stoi(part.substr(1));
      if (number < 1 || number > 24) return false;
      key = 0x70u + static_cast<unsigned>(number - 1);  // VK_F1 ...
    } else {
      return false;
    }
    break;
  }
  hotKey = static_cast<std::uint16_t>((modifiers << 8) | key);
  return true;
}

}  // namespace kwshell

void TWshShortcut::Save() const {
  std::uint16_t hotKey = 0;
  if (!kwshell::ParseHotKey(hotKey_, hotKey)) {
    throw EOleError("Cannot save the shortcut \"" + fullName_ + "\": the hot key \"" + hotKey_ +
                    "\" is not valid");
  }
  // An empty hotKey_ arrives here as the word 0, meaning no hot key.
  kwshell::WriteShortcut(fullName_, target_, description_, hotKey);
}
