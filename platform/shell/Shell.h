// The shell's operations as the program calls them: ShellExecuteA, which hands a document or an
// address to the desktop's default handler, and its show-state and result values.
//
//   ShellExecuteA(Application->Handle(), "", "https://quorvel.kr", "", "", SW_SHOW);
//
// On POSIX the handler is xdg-open, started directly with the address as its single argument
// (never through a command interpreter, so no byte of the address is taken as shell syntax).
// The call does not wait for the handler: it returns once the process is started, and the
// process is collected when it ends, so none lingers as a zombie.
// On Windows ShellExecuteA is the system's own, declared as <shellapi.h> declares it (this header
// and <windows.h> may be included in either order): it returns an HINSTANCE that carries the same
// numbers (above 32 once started, SE_ERR_... otherwise), so a caller that runs on both systems
// compares reinterpret_cast<std::intptr_t>(result) > 32. The show states and SE_ERR_... values
// are the system's.
// Errors: nothing raises; the result tells, as on the platform.
#pragma once

#include <cstdint>

#include "platform/base/SystemTypes.h"  // HWND, HINSTANCE

// Show states (only passed on; the desktop's handler decides how it shows). The system's macros
// where <windows.h> came first.
#ifndef SW_SHOW
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
#endif

// Results of ShellExecuteA at or below 32 are errors.
#ifndef SE_ERR_FNF
constexpr std::intptr_t SE_ERR_FNF = 2;  // no file or address was given
constexpr std::intptr_t SE_ERR_ACCESSDENIED = 5;
constexpr std::intptr_t SE_ERR_OOM = 8;       // the system had no room to start a process
constexpr std::intptr_t SE_ERR_NOASSOC = 31;  // no handler for this action, or none installed
#endif
// What the POSIX ShellExecuteA gives once the handler has started.
constexpr std::intptr_t kShellExecuteStarted = 42;

#if defined(_WIN32)
KW_SYSTEM_API HINSTANCE KW_WINAPI ShellExecuteA(HWND owner, const char* operation, const char* file,
                                                const char* parameters, const char* directory,
                                                int show);
#else
// Opens file (a path or an address such as "https://..." or "file:///...") with the desktop's
// default handler.
//   owner: the window asking (may be null); not used on POSIX.
//   operation: null, "" or "open" open the file; any other verb gives SE_ERR_NOASSOC.
//   file: null or "" starts nothing and gives SE_ERR_FNF. Bytes above 127 pass unchanged (the
//     handler takes them as the system's file-name bytes); the text ends at its first zero
//     byte. A file beginning with "-" is passed as "./-..." so the handler cannot take it for
//     one of its options.
//   parameters: not passed on (the handler takes the one address only).
//   directory: null or "" keeps the current folder; otherwise the handler starts in it.
//   show: passed on nowhere (see SW_SHOW).
// Returns kShellExecuteStarted (above 32) once the handler has started, SE_ERR_NOASSOC when it
// cannot be started (xdg-open missing, or directory missing), SE_ERR_OOM or SE_ERR_ACCESSDENIED
// when the system refused the process.
std::intptr_t ShellExecuteA(HWND owner, const char* operation, const char* file,
                            const char* parameters, const char* directory, int show);
#endif
