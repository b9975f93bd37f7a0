// The shell-link writer: the binary format, hot-key texts, and the crash-safe save.
#include "platform/shell/ShellLink.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/files/ReplaceFile.h"
#include "platform/text/CodePage.h"

namespace kwshell {

namespace {

void PutU16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

void SetU32(std::string& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// UTF-8 to UTF-16 code units; a byte sequence that is not UTF-8 gives U+FFFD.
std::u16string Utf16(const std::string& utf8) {
  std::u16string out;
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    auto b = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = 0;
    std::size_t length = 0;
    if (b < 0x80) {
      cp = b;
      length = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      cp = b & 0x1Fu;
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      cp = b & 0x0Fu;
      length = 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      cp = b & 0x07u;
      length = 4;
    }
    bool valid = length > 0 && i + length <= n;
    for (std::size_t k = 1; valid && k < length; ++k) {
      auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80)
        valid = false;
      else
        cp = (cp << 6) | (c & 0x3Fu);
    }
    if (valid && ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                  (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))) {
      valid = false;
    }
    if (!valid) {
      out += u'\xFFFD';
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += length;
  }
  return out;
}

void PutUtf16(std::string& out, const std::u16string& text) {
  for (char16_t unit : text) PutU16(out, unit);
}

// The text of an ANSI text up to its first zero byte.
std::string UpToZero(const std::string& text) { return std::string(text.c_str()); }

bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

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
    if (part.empty() || key != 0) return false;
    if (!last) {
      unsigned bit = part == "SHIFT"  ? 1u
                     : part == "CTRL" ? 2u
                     : part == "ALT"  ? 4u
                     : part == "EXT"  ? 8u
                                      : 0u;
      if (bit == 0 || (modifiers & bit) != 0) return false;
      modifiers |= bit;
      start = plus + 1;
      continue;
    }
    if (part.size() == 1 &&
        ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= '0' && part[0] <= '9'))) {
      key = static_cast<unsigned char>(part[0]);  // the virtual-key codes of letters and digits
    } else if (part.size() >= 2 && part.size() <= 3 && part[0] == 'F' &&
               std::isdigit(static_cast<unsigned char>(part[1])) &&
               (part.size() == 2 || std::isdigit(static_cast<unsigned char>(part[2]))) &&
               part[1] != '0') {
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

std::string ShellLinkBytes(const std::string& targetText, const std::string& descriptionText,
                           std::uint16_t hotKey) {
  const std::string target = UpToZero(targetText);
  const std::u16string description = Utf16(AnsiToUtf8(UpToZero(descriptionText)));
  if (description.size() > 0xFFFF) {
    throw EOleError("The shortcut's description is too long (" +
                    std::to_string(description.size()) + " characters; at most 65535 fit)");
  }
  constexpr std::uint32_t kHasLinkInfo = 0x02;
  constexpr std::uint32_t kHasName = 0x04;
  constexpr std::uint32_t kIsUnicode = 0x80;
  constexpr std::uint32_t kShowNormal = 1;

  std::string out;
  // Header: size, link class, flags, attributes, three times, size, icon, show, hot key, reserved.
  PutU32(out, 0x4C);
  static const unsigned char kLinkClass[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                               0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  out.append(reinterpret_cast<const char*>(kLinkClass), sizeof kLinkClass);
  PutU32(out,
         (target.empty() ? 0 : kHasLinkInfo) | (description.empty() ? 0 : kHasName) | kIsUnicode);
  PutU32(out, 0);                              // attributes of the target: not known
  for (int i = 0; i < 6; ++i) PutU32(out, 0);  // creation, access and write times
  PutU32(out, 0);                              // target size
  PutU32(out, 0);                              // icon index
  PutU32(out, kShowNormal);
  PutU16(out, hotKey);
  PutU16(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);

  if (!target.empty()) {
    const bool unicode = !IsAscii(target);
    const std::size_t start = out.size();
    const std::uint32_t headerSize = unicode ? 0x24 : 0x1C;
    out.append(headerSize, '\0');
    // Volume id: size, drive type (fixed), serial number, label offset, the empty label.
    const std::size_t volume = out.size();
    PutU32(out, 0x11);
    PutU32(out, 3);
    PutU32(out, 0);
    PutU32(out, 0x10);
    out += '\0';
    const std::size_t basePath = out.size();
    out += target;
    out += '\0';
    const std::size_t suffix = out.size();
    out += '\0';
    std::size_t basePathUnicode = 0;
    std::size_t suffixUnicode = 0;
    if (unicode) {
      basePathUnicode = out.size();
      PutUtf16(out, Utf16(AnsiToUtf8(target)));
      PutU16(out, 0);
      suffixUnicode = out.size();
      PutU16(out, 0);
    }
    SetU32(out, start, static_cast<std::uint32_t>(out.size() - start));
    SetU32(out, start + 4, headerSize);
    SetU32(out, start + 8, 1);  // VolumeIDAndLocalBasePath
    SetU32(out, start + 12, static_cast<std::uint32_t>(volume - start));
    SetU32(out, start + 16, static_cast<std::uint32_t>(basePath - start));
    SetU32(out, start + 20, 0);  // no network location
    SetU32(out, start + 24, static_cast<std::uint32_t>(suffix - start));
    if (unicode) {
      SetU32(out, start + 28, static_cast<std::uint32_t>(basePathUnicode - start));
      SetU32(out, start + 32, static_cast<std::uint32_t>(suffixUnicode - start));
    }
  }

  // The name string (the description): a count of UTF-16 units, then the units. An empty one
  // is left out with its flag, as readers of the format expect.
  if (!description.empty()) {
    PutU16(out, static_cast<std::uint32_t>(description.size()));
    PutUtf16(out, description);
  }
  PutU32(out, 0);  // terminal block: no extra data
  return out;
}

void SaveFileAtomically(const std::string& fileName, const std::string& bytes) {
  kwfs::ReplaceOptions options;
  options.newFilePermissions = 0666;  // as the platform makes files, through the umask
  std::string why;
  if (std::error_code ec = kwfs::ReplaceFile(fileName, bytes, options, &why)) {
    throw EOleError("Cannot save the shortcut \"" + fileName + "\": " + ec.message() + " (" + why +
                    ")");
  }
}

}  // namespace kwshell

void TWshShortcut::Save() const {
  std::uint16_t hotKey = 0;
  if (!kwshell::ParseHotKey(hotKey_, hotKey)) {
    throw EOleError("Cannot save the shortcut \"" + fullName_ + "\": the hot key \"" + hotKey_ +
                    "\" is not valid");
  }
  kwshell::SaveFileAtomically(fullName_, kwshell::ShellLinkBytes(target_, description_, hotKey));
}
