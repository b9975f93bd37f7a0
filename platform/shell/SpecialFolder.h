// The shell's special folders: the special-folder identifiers (CSIDL values), asking the shell
// for a folder's item-identifier list (SHGetSpecialFolderLocation), the list's file-system path
// (SHGetPathFromIDListA), releasing the list (ILFree), and TItemIdList, the small type that owns
// one.
//
//   TItemIdList folder;
//   if (SHGetSpecialFolderLocation(owner, CSIDL_PERSONAL, folder.Receive()) == S_OK) {
//     char path[2048];
//     if (SHGetPathFromIDListA(folder.Get(), path, sizeof path)) { /* "/home/kim/Documents" */ }
//   }                                       // the list is released here
//
// On POSIX the folders are the freedesktop user folders (posix/XdgUserDirs.h): desktop, documents,
// pictures, music, videos and templates come from XDG_*_DIR in the environment, else from
// user-dirs.dirs, else from their documented defaults ($HOME/Desktop, ...); application data,
// local application data, start-up, programs and fonts lie in the XDG configuration and data
// folders; the profile is the home folder. A path comes without a trailing "/" unless it is the
// root itself. The folder need not exist: the path says where it is, not that it is there.
// On Windows SHGetSpecialFolderLocation and ILFree are the system's own, declared as <shlobj.h>
// declares them (this header and <windows.h> may be included in either order; the item lists
// are the plain ones, so STRICT_TYPED_ITEMIDS must not be defined), and the results and CSIDL
// values are the system's: the folders are the shell's (those SHGetFolderPathW names), their
// paths joined with "\" and without a trailing one unless they are a drive's root. The system
// knows more identifiers than the list below, some of them folders without a path.
//
// Errors: nothing raises. POSIX: SHGetSpecialFolderLocation gives E_INVALIDARG for an identifier
// it does not know (flags such as 0x8000 in the high bits included) or a null out pointer, and
// E_FAIL when the folder has no path here (no home folder can be found). Windows: the system's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/SystemTypes.h"  // HRESULT, HWND

#ifndef S_OK
constexpr HRESULT S_OK = 0;
#endif
#ifndef E_FAIL
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
#endif
#ifndef E_INVALIDARG
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
#endif

// The special-folder identifiers this layer knows (the system's macros where <shlobj.h> came
// first).
#ifndef CSIDL_DESKTOP
constexpr int CSIDL_DESKTOP = 0x0000;   // the desktop
constexpr int CSIDL_PROGRAMS = 0x0002;  // the user's program menu entries
constexpr int CSIDL_PERSONAL = 0x0005;  // documents
constexpr int CSIDL_MYDOCUMENTS = CSIDL_PERSONAL;
constexpr int CSIDL_STARTUP = 0x0007;  // programs started at log-in
constexpr int CSIDL_MYMUSIC = 0x000d;
constexpr int CSIDL_MYVIDEO = 0x000e;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;  // the desktop's folder
constexpr int CSIDL_FONTS = 0x0014;             // the user's fonts
constexpr int CSIDL_TEMPLATES = 0x0015;
constexpr int CSIDL_APPDATA = 0x001a;        // application data (settings)
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;  // application data kept on this machine
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_PROFILE = 0x0028;  // the user's home folder
#endif

#if defined(_WIN32)
// The system's item-identifier list (<shtypes.h>) and its two calls.
struct _ITEMIDLIST;
typedef _ITEMIDLIST ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
KW_SYSTEM_API HRESULT KW_WINAPI SHGetSpecialFolderLocation(HWND owner, int csidl,
                                                           LPITEMIDLIST* list);
KW_SYSTEM_API void KW_WINAPI ILFree(LPITEMIDLIST list);
#else
// An item-identifier list: here it holds the folder's path.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

// Makes the item-identifier list of special folder csidl in *list (release it with ILFree).
// owner is the window asking; not used on POSIX. *list is null on failure.
HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* list);

// Releases a list SHGetSpecialFolderLocation made; null does nothing.
void ILFree(LPITEMIDLIST list);
#endif

// Writes the list's file-system path, zero-terminated, into the size bytes at path. False (and
// path[0] zero when size is not 0) for a null list or path, or when the path and its zero do
// not fit in size bytes: nothing is ever written past path + size. On Windows the path is the
// system's (SHGetPathFromIDListEx) in the ANSI code page, converted as the code-page layer
// converts; false also for a list that is no file-system folder and for a path with a character
// the code page lacks (it would name another file). (The system's own SHGetPathFromIDListA takes
// no size; this one is the layer's on every system.)
bool SHGetPathFromIDListA(LPCITEMIDLIST list, char* path, std::size_t size);

// Owns one item-identifier list and releases it when it goes.
class TItemIdList {
 public:
  TItemIdList() = default;
  TItemIdList(const TItemIdList&) = delete;
  TItemIdList& operator=(const TItemIdList&) = delete;
  ~TItemIdList() { ILFree(list_); }

  LPCITEMIDLIST Get() const { return list_; }
  // Releases what is held and gives the place for a new list.
  LPITEMIDLIST* Receive() {
    ILFree(list_);
    list_ = nullptr;
    return &list_;
  }

 private:
  LPITEMIDLIST list_ = nullptr;
};

namespace kwshell {

// The byte between the folders of the paths above: '/' on POSIX, '\\' on Windows.
#if defined(_WIN32)
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif

}  // namespace kwshell
