// Windows: shortcut files written by the system's shell: its link object (IShellLinkW) saves
// itself (IPersistFile::Save) into a new file beside the shortcut, which then replaces the
// shortcut. Nothing else belongs here.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "platform/shell/ShellLink.h"
#include "platform/shell/ShellLinkOs.h"
#include "platform/shell/win32/WideText.h"

namespace kwshell {

namespace {

// The system's text for a failure, and its number.
std::string Reason(HRESULT result) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide(text != nullptr ? text : L"", length);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' ||
                           wide.back() == L'.'))
    wide.pop_back();
  std::string ansi;
  if (!win32::AnsiFromWide(wide, ansi) || ansi.empty()) ansi = "error";
  char number[16];
  wsprintfA(number, "0x%08lX", static_cast<unsigned long>(result));
  return ansi + " (" + number + ")";
}

[[noreturn]] void Fail(const std::string& fileName, HRESULT result, const char* step) {
  throw EOleError("Cannot save the shortcut \"" + fileName + "\": " + Reason(result) + " (" + step +
                  ")");
}

// COM for the life of a save on a thread that had none; a thread in COM keeps its apartment.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // Whether COM can be used on this thread now.
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
  HRESULT Result() const { return result_; }

 private:
  HRESULT result_;
};

// Owns one interface pointer and releases it when it goes.
template <class T>
class Owned {
 public:
  Owned() = default;
  ~Owned() {
    if (p_ != nullptr) p_->Release();
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return p_; }
  void** Receive() { return reinterpret_cast<void**>(&p_); }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// A name beside fileName that no other file has: fileName, "." and a new GUID.
std::wstring TemporaryName(const std::wstring& fileName) {
  GUID guid{};
  wchar_t text[40] = L"";
  if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, text, 40) == 0)
    return fileName + L".~new";
  return fileName + L"." + text;
}

}  // namespace

void WriteShortcut(const std::string& fileName, const std::string& target,
                   const std::string& description, std::uint16_t hotKey) {
  const std::wstring wideDescription = win32::WideFromAnsi(description);
  if (wideDescription.size() > kMaxDescriptionUnits) {
    throw EOleError("The shortcut's description is too long (" +
                    std::to_string(wideDescription.size()) + " characters; at most 65535 fit)");
  }
  const std::wstring wideName = win32::WideFromAnsi(fileName);
  ComScope com;
  if (!com.Usable()) Fail(fileName, com.Result(), "COM cannot be initialised");
  Owned<IShellLinkW> link;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    link.Receive());
  if (FAILED(result)) Fail(fileName, result, "the shell's link object cannot be made");
  // An empty target leaves the link without one, as the POSIX writer does.
  if (!target.empty() && target[0] != '\0' &&
      FAILED(result = link->SetPath(win32::WideFromAnsi(target).c_str())))
    Fail(fileName, result, "the target is not taken");
  if (FAILED(result = link->SetDescription(wideDescription.c_str())))
    Fail(fileName, result, "the description is not taken");
  if (FAILED(result = link->SetHotkey(hotKey))) Fail(fileName, result, "the hot key is not taken");
  if (FAILED(result = link->SetShowCmd(SW_SHOWNORMAL)))
    Fail(fileName, result, "the show state is not taken");
  Owned<IPersistFile> file;
  if (FAILED(result = link->QueryInterface(IID_IPersistFile, file.Receive())))
    Fail(fileName, result, "the link object cannot save itself");

  const std::wstring temporary = TemporaryName(wideName);
  if (FAILED(result = file->Save(temporary.c_str(), FALSE))) {
    DeleteFileW(temporary.c_str());
    Fail(fileName, result, "cannot write the new file");
  }
  if (!MoveFileExW(temporary.c_str(), wideName.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    result = HRESULT_FROM_WIN32(GetLastError());
    DeleteFileW(temporary.c_str());
    Fail(fileName, result, "cannot put the new file in place");
  }
}

}  // namespace kwshell
