// Starting a program from a command line and waiting for it: StartCommandLine, which starts
// one the way each system takes a command line, and the platform's calls around it
// (CreateProcessA with its start-up and process records, WaitForSingleObject,
// GetExitCodeProcess, CloseHandle); and CommandLineToArgs, which splits a command line into the
// program's arguments by the platform's standard rules.
//
//   TProcessHandle process(kwshell::StartCommandLine("\"sort\" \"-r\" \"list.txt\"", SW_SHOW));
//   if (process.Get() != nullptr) {
//     while (WaitForSingleObject(process.Get(), 5) == WAIT_TIMEOUT) { /* keep the window alive */ }
//   }                                       // the handle is closed here
//
// On POSIX the functions are the layer's own. The command line is split with CommandLineToArgs
// and the program is started directly (posix_spawnp through the ShellSystem seam,
// posix/ShellSystem.h, looked up in PATH when its name has no "/"); no command interpreter ever
// sees the line, so no byte of it is taken as shell syntax. The child has the caller's
// environment and standard input, output and error, and no other descriptor. Show states have no
// meaning here and are not passed on. A process handle owns its child: the child is collected
// when it ends, and a handle closed while the child still runs hands it over to be collected
// when it ends, so none is left as a zombie. Exit statuses are the system's: a program's own exit
// code is 8 bits wide (exit(259) arrives as 3); a program ended by signal n gives 128 + n.
// On Windows CreateProcessA, its records and STARTF_USESHOWWINDOW are the system's (<windows.h>;
// this header does not declare them), and WaitForSingleObject, GetExitCodeProcess and
// CloseHandle are the system's own, declared as <windows.h> declares them (this header and
// <windows.h> may be included in either order): they take every kind of handle, and what they
// give for a stale handle is the system's affair. Exit codes are 32 bits wide.
//
// Errors: nothing raises. POSIX: CreateProcessA gives false when no process could be made (no
// such program, not executable, an argument with a zero byte, no room); WaitForSingleObject gives
// WAIT_FAILED for a handle that is no process handle, and WAIT_OBJECT_0 once the child has ended
// (also when it was collected elsewhere, so a wait never outlives its child).
// Thread safety: every function may be called from any thread. On POSIX the set of open handles
// is guarded: a stale or foreign handle is refused, a handle closed twice (also from two threads
// at once) is closed once, and a wait that runs while another thread closes its handle still ends
// normally; a call that begins after the close sees no handle. TProcessHandle is
// thread-compatible.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/SystemTypes.h"  // DWORD, WORD, BOOL, HANDLE

// The system's macros where <windows.h> came first; the same values otherwise.
#ifndef INFINITE
constexpr DWORD INFINITE = 0xFFFFFFFF;
#endif
#ifndef WAIT_OBJECT_0
constexpr DWORD WAIT_OBJECT_0 = 0;
#endif
#ifndef WAIT_TIMEOUT
constexpr DWORD WAIT_TIMEOUT = 258;
#endif
#ifndef WAIT_FAILED
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
#endif
#ifndef STILL_ACTIVE
constexpr DWORD STILL_ACTIVE = 259;
#endif

#if defined(_WIN32)
// The system's own (kernel32).
KW_SYSTEM_API DWORD KW_WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
KW_SYSTEM_API BOOL KW_WINAPI GetExitCodeProcess(HANDLE process, DWORD* exitCode);
KW_SYSTEM_API BOOL KW_WINAPI CloseHandle(HANDLE handle);
#else
constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;

struct STARTUPINFOA {
  DWORD cb = 0;
  char* lpReserved = nullptr;
  char* lpDesktop = nullptr;
  char* lpTitle = nullptr;
  DWORD dwX = 0, dwY = 0, dwXSize = 0, dwYSize = 0;
  DWORD dwXCountChars = 0, dwYCountChars = 0;
  DWORD dwFillAttribute = 0;
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;
  WORD cbReserved2 = 0;
  unsigned char* lpReserved2 = nullptr;
  HANDLE hStdInput = nullptr, hStdOutput = nullptr, hStdError = nullptr;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess = nullptr;  // the child; close it with CloseHandle
  HANDLE hThread = nullptr;   // no thread handle on POSIX: always null
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};

// Starts a program. applicationName null: the program is the first argument of commandLine;
// otherwise applicationName is the program and commandLine (may be null) gives the arguments
// after the first, which stands for the program's name and is replaced by applicationName.
// An empty command line (and no applicationName) starts nothing. currentDirectory null or "" keeps
// the caller's folder. Security attributes, inheritHandles, creationFlags, environment (null: the
// caller's; anything else is not supported and gives false) and the start-up record's show
// state are accepted and not used. On success info receives the new process's handle and id.
bool CreateProcessA(const char* applicationName, const char* commandLine, void* processAttributes,
                    void* threadAttributes, bool inheritHandles, DWORD creationFlags,
                    void* environment, const char* currentDirectory,
                    const STARTUPINFOA* startupInfo, PROCESS_INFORMATION* info);

// Waits at most milliseconds (INFINITE: without limit) for the process to end and ends early
// when it does: WAIT_OBJECT_0 when it has ended, WAIT_TIMEOUT when it still runs.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// STILL_ACTIVE while the process runs, else its exit status (see above). False for a handle that
// is no process handle. Do not tell the end by STILL_ACTIVE: a program may end with that code
// where codes are wider; WaitForSingleObject tells it.
bool GetExitCodeProcess(HANDLE handle, DWORD* exitCode);

// Releases a process handle (see above about a child that still runs). False for null or a
// handle that is no process handle.
bool CloseHandle(HANDLE handle);
#endif

// Owns one process handle and closes it when it goes.
class TProcessHandle {
 public:
  explicit TProcessHandle(HANDLE handle = nullptr) : handle_(handle) {}
  TProcessHandle(const TProcessHandle&) = delete;
  TProcessHandle& operator=(const TProcessHandle&) = delete;
  ~TProcessHandle() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The arguments of a command line by the platform's standard rules (those of CommandLineToArgvW
// and of the C run-time libraries):
// - The first argument is the program's name: when the line begins with a double quote it runs
//   to the next double quote (backslashes are plain there), otherwise to the first blank or tab.
// - The others are separated by blanks and tabs outside double quotes. A double quote opens or
//   closes a quoted part; inside one, two double quotes in a row give one plain double quote and
//   the quoted part goes on (the C run-time's rule since 2008; CommandLineToArgvW ends the quoted
//   part there instead, so "a""b c" is one argument here and two there).
// - 2n backslashes before a double quote give n backslashes, and the quote opens or closes;
//   2n+1 backslashes before one give n backslashes and a plain double quote; backslashes not
//   before a double quote are plain.
// - "" gives an empty argument. An empty line gives no argument at all.
// Bytes above 127 and every other byte are plain; the line ends at its first zero byte.
std::vector<std::string> CommandLineToArgs(const std::string& commandLine);

namespace kwshell {

// Starts the program of commandLine, a command line in the ANSI code page, with show state show,
// and gives the new process's handle (release it with CloseHandle; TProcessHandle does), or null
// when no process could be made (an empty line included). The child gets the caller's
// environment and folder and inherits no handle.
// POSIX: CreateProcessA with the line (split with CommandLineToArgs, see above); show is not
// used.
// Windows: the line up to its first zero byte, converted to UTF-16 as the code-page layer
// converts (AnsiToUtf16), is handed whole to CreateProcessW, with show as the start-up record's
// show state (STARTF_USESHOWWINDOW). Windows splits no command line: the program started parses
// it itself, by rules that agree with CommandLineToArgs for the lines the library builds. The
// thread handle is closed at once.
HANDLE StartCommandLine(const std::string& commandLine, WORD show);

}  // namespace kwshell
