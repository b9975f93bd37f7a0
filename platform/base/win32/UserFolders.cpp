// Windows: the user's profile and application-data folders from the shell's known folders
// (SHGetKnownFolderPath), as texts of the system's ANSI code page.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

#include "platform/base/UserFolders.h"

namespace kwbase {

namespace {

// Frees the text SHGetKnownFolderPath made, on every way out.
class TaskText {
 public:
  ~TaskText() { CoTaskMemFree(text_); }
  PWSTR* Receive() { return &text_; }
  PCWSTR Get() const { return text_; }

 private:
  PWSTR text_ = nullptr;
};

// The ANSI text of a zero-terminated UTF-16 text; "" when it cannot be converted.
std::string ToAnsi(PCWSTR wide) {
  const int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string text(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), size, nullptr, nullptr) != size)
    return std::string();
  text.pop_back();  // the terminator
  return text;
}

std::string KnownFolder(REFKNOWNFOLDERID id) {
  TaskText path;
  if (FAILED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, path.Receive())) ||
      path.Get() == nullptr) {
    return std::string();
  }
  return ToAnsi(path.Get());
}

}  // namespace

std::string HomeFolder() { return KnownFolder(FOLDERID_Profile); }

std::string ConfigHome(const std::string& /*home*/) { return KnownFolder(FOLDERID_RoamingAppData); }

std::string DataHome(const std::string& /*home*/) { return KnownFolder(FOLDERID_LocalAppData); }

}  // namespace kwbase
