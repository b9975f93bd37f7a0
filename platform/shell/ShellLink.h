// Shortcut files: TWshShell and TWshShortcut, which stand for the script host's shell object
// and the shortcut object it makes, the automation error EOleError, and the hot-key texts.
//
//   TWshShell shell;
//   TWshShortcut link = shell.CreateShortcut("/home/kim/Desktop/Editor.lnk");
//   link.TargetPath("C:\\Tools\\editor.exe");
//   link.Description("Editor");
//   link.HotKey("");                  // no hot key
//   link.Save();                      // raises EOleError when the file cannot be written
//
// The file is a shell link as Windows reads it, holding the target path, the description (the
// name string), the hot key and the normal show state. Texts are taken in the ANSI code page
// (GetACP) up to their first zero byte and converted as the code-page layer converts them:
// bytes that are no character of the code page become "?".
// On POSIX the layer writes the format itself (posix/ShellLinkBytes.h) and the save is crash-safe
// (kwfs::ReplaceFile): a failed or interrupted save leaves the old file (or none) and never a part
// of one; a shortcut that is a symbolic link has the file it leads to replaced; an existing
// shortcut keeps its permissions, a new one gets 0666 through the umask.
// On Windows the system writes it: the shell's link object (IShellLinkW) saves itself through
// IPersistFile::Save into a new file beside the shortcut, which then replaces the shortcut
// (MoveFileExW, written through), so a failed save leaves the old file (or none) there too; the
// new file has the permissions its folder gives. COM is initialised for the call on a thread
// that has not done so (and released after it); a thread already in COM keeps its own apartment.
// How much of a long description the link object keeps is the system's affair (Wine 8 keeps
// descriptions of 32766 units and less whole, and not those of 32767 or more).
//
// Errors: Save raises EOleError, with a message naming the file, the system's reason and the
// step that failed, when the file cannot be written (no temporary file is left) or, on POSIX,
// its folder cannot be flushed afterwards (the new shortcut is then in place); when the
// description has more than 65535 UTF-16 units; and when the hot key is not one HotKey accepts
// (then before anything is written). Nothing else raises.
// Thread safety: the classes are thread-compatible; Save may run on several threads at once for
// different files.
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
// control 2, alt 4, extended 8; the word IShellLinkW::SetHotkey takes); false for a text HotKey
// does not accept. "" gives 0.
bool ParseHotKey(const std::string& text, std::uint16_t& hotKey);

// The most UTF-16 units a description may have.
constexpr std::size_t kMaxDescriptionUnits = 0xFFFF;

}  // namespace kwshell
