// Shortcut files: TWshShell and TWshShortcut, which stand for the script host's shell object
// and the shortcut object it makes, the automation error EOleError, and the writer of the
// shell-link binary format behind them.
//
//   TWshShell shell;
//   TWshShortcut link = shell.CreateShortcut("/home/kim/Desktop/Editor.lnk");
//   link.TargetPath("C:\\Tools\\editor.exe");
//   link.Description("Editor");
//   link.HotKey("");                  // no hot key
//   link.Save();                      // raises EOleError when the file cannot be written
//
// The file is a shell link as Windows reads it: the 76-byte header with the link class
// 00021401-0000-0000-C000-000000000046 and the flags HasLinkInfo, HasName and IsUnicode; a
// link-info block holding a minimal volume id (a fixed drive without serial number or label)
// and the target as the local base path, in the ANSI code page and, where the target is not
// all ASCII, also as UTF-16 (LocalBasePathUnicode, link-info header of 0x24 bytes); the
// description as the name string in UTF-16; the hot key; and the closing terminal block. A
// target of "" writes no link-info block (and no HasLinkInfo flag), an empty description no
// name string (and no HasName flag). Texts are taken in the ANSI
// code page (GetACP) up to their first zero byte; bytes that are no character of it become
// U+FFFD in the UTF-16 forms.
//
// Saving is crash-safe (kwfs::ReplaceFile): a failed or interrupted save leaves the old file (or
// none) and never a part of one; a shortcut that is a symbolic link has the file it leads to
// replaced; an existing shortcut keeps its permissions, a new one gets 0666 through the umask.
//
// Errors: Save raises EOleError, with a message naming the file, the system's reason and the
// step that failed, when the file cannot be written (no temporary file is left) or its folder
// cannot be flushed afterwards (the new shortcut is then in place), when the description has
// more than 65535 UTF-16 units, and when the hot key is not one HotKey accepts. Nothing else
// raises.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/base/Exception.h"

// The automation error: a call on an automation object failed.
class EOleError : public Exception {
 public:
  using Exception::Exception;
};

class TWshShortcut {
 public:
  explicit TWshShortcut(std::string fullName) : fullName_(std::move(fullName)) {}

  // The file this shortcut is saved to.
  const std::string& FullName() const { return fullName_; }

  const std::string& TargetPath() const { return target_; }
  void TargetPath(const std::string& target) { target_ = target; }
  const std::string& Description() const { return description_; }
  void Description(const std::string& description) { description_ = description; }
  // The key combination that starts the shortcut: "" (none), or modifiers and a key joined by
  // "+", such as "CTRL+ALT+E" or "Shift+F5": modifiers ALT, CTRL, SHIFT, EXT (any case, any
  // order), keys A-Z, 0-9 and F1-F24. Checked by Save.
  const std::string& HotKey() const { return hotKey_; }
  void HotKey(const std::string& hotKey) { hotKey_ = hotKey; }

  // Writes the shortcut file, replacing one of that name (see above).
  void Save() const;

 private:
  std::string fullName_;
  std::string target_;
  std::string description_;
  std::string hotKey_;
};

class TWshShell {
 public:
  // A shortcut object for the file fullName; nothing is written before its Save.
  TWshShortcut CreateShortcut(const std::string& fullName) const { return TWshShortcut(fullName); }
};

namespace kwshell {

// The hot-key word of a hot-key text (low byte the key, high byte the modifiers: shift 1,
// control 2, alt 4, extended 8); false for a text HotKey does not accept. "" gives 0.
bool ParseHotKey(const std::string& text, std::uint16_t& hotKey);

// The bytes of a shell-link file for target, description and hot-key word (see above).
// Raises EOleError for a description that does not fit.
std::string ShellLinkBytes(const std::string& target, const std::string& description,
                           std::uint16_t hotKey);

// Writes bytes as the whole file fileName, crash-safely (see above). Raises EOleError.
void SaveFileAtomically(const std::string& fileName, const std::string& bytes);

}  // namespace kwshell
