// POSIX: the shell-link writer: the binary format and the crash-safe save. Nothing else belongs
// here.
#include "platform/shell/posix/ShellLinkBytes.h"

#include <string>

#include "platform/files/ReplaceFile.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/ShellLinkOs.h"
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

}  // namespace

std::string ShellLinkBytes(const std::string& targetText, const std::string& descriptionText,
                           std::uint16_t hotKey) {
  const std::string target = UpToZero(targetText);
  const std::u16string description = AnsiToUtf16(UpToZero(descriptionText));
  if (description.size() > kMaxDescriptionUnits) {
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
      PutUtf16(out, AnsiToUtf16(target));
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

void WriteShortcut(const std::string& fileName, const std::string& target,
                   const std::string& description, std::uint16_t hotKey) {
  SaveFileAtomically(fileName, ShellLinkBytes(target, description, hotKey));
}

}  // namespace kwshell
