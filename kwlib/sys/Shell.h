// Shell integration: making a shortcut file, running a program and waiting for it while the
// caller's window stays responsive, adding and removing a program's auto-run entry, asking
// whether the system has a connection, and placing a window centred over the main window.
//
//   CreateShortCut("Editor", GetSpecialFolderName(CSIDL_DESKTOP), "/opt/editor/editor", "", true);
//   ShellExecWait(frmMain->Handle(), "/usr/bin/convert", "in.png", "out.jpg", SW_SHOW);
//   AutoRun_Reg("Quorvel", "\"/opt/quorvel/quorvel\"", 0);   // for the current user
//   if (InternetConnected()) { ... }
//   TPoint at;
//   GetWinRect(at, 400, 300);                                  // at.x, at.y: the top-left corner
//
// Texts are the library's 8-bit strings in the user's ANSI code page.
//
// Errors: the routines report by their results and raise nothing of their own, except that
// the errors of the platform pass to the caller: CreateShortCut lets the automation error
// EOleError through (the shortcut file cannot be written), AutoRun_Reg the registry error
// ERegistryException (the value cannot be written, for example to a machine-wide store that
// refuses writes). Every object they make (registry object, process handle) is released on
// every way out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Geometry.h"  // TPoint
#include "platform/shell/Shell.h"    // SW_SHOW and the other show states

// Makes the shortcut file folder + name + ".lnk" (joined as they are: folder is expected to end
// in the folder separator, "/" on POSIX, "\" on Windows) to target, described by name, with no
// hot key; an existing file of that name is
// replaced when force is true. Without force an existing shortcut of that name (any file or
// link of that name) is left as it is and false is given, with nothing made. fourth is
// accepted and not read. True when the shortcut was saved. The file is a Windows shell link
// (platform/shell/ShellLink.h: the layer's writer on POSIX, the shell's link object on Windows),
// put in place whole; raises EOleError when it cannot be written, and then leaves no part of a
// file behind.
bool CreateShortCut(std::string name, std::string folder, std::string target, std::string fourth,
                    bool force);

// The quoted form of one argument, by the platform's standard rules: the argument between
// double quotes, each double quote inside preceded by a backslash, and the backslashes that
// stand before a double quote or before the closing quote doubled. "a b" gives "\"a b\"";
// "C:\\dir\\" gives "\"C:\\dir\\\\\""; "" gives "\"\"". Bytes above 127 are plain; zero bytes
// are kept as they are.
std::string QuoteArgument(const std::string& argument);

// The command line ShellExecWait starts: "\"" program "\"", then, when first or second is not
// empty, a blank and the argument part: QuoteArgument(first) when first is not empty, then a
// blank and QuoteArgument(second) when second is not empty (so an empty first with a second
// gives two blanks after the program). The program's name is put between double quotes as it is.
// No line can carry a double quote in the program's name (it would end the name and pass the
// rest as arguments) nor a zero byte in any of the three texts (it would end the line): for
// those the result is an empty text, which is no command line.
std::string ShellExecCommandLine(const std::string& program, const std::string& first,
                                 const std::string& second);

// Starts ShellExecCommandLine(program, first, second) (kwshell::StartCommandLine, never through
// a command interpreter: on POSIX the line is split and the program looked up in PATH when its
// name has no "/"; on Windows the line goes whole to CreateProcessW and the program splits it
// itself) and waits until it ends, whatever its exit code: each round waits up to 5 ms, lets the
// application handle its pending messages, looks whether the program has ended and repaints window
// (UpdateWindow; null or an unknown handle repaints nothing). The messages and the repainting are
// the host window's (platform/base/HostWindow.h): without a window layer there is nothing to handle
// or repaint. A program that cannot be started gives true at once. show (its low 16 bits) is the
// show state (Windows: the start-up record's; not used on POSIX). True, except for a call whose
// texts no command line can carry (ShellExecCommandLine gives none): false at once, and nothing is
// started. Thread safety: it pumps the application's messages, so it belongs on the user-interface
// thread.
bool ShellExecWait(void* window, std::string program, std::string first, std::string second,
                   std::int32_t show);

// Writes the string value name = command in the key SOFTWARE\Microsoft\Windows\CurrentVersion\Run
// (each key opened inside the one before, created where missing) under the machine-wide root
// when scope is 1, else under the current user's root; a value of that name is replaced. True
// whenever it returns; raises ERegistryException when the value cannot be written. When a key of
// the path cannot be opened, nothing is written into the key above it: the write then raises.
bool AutoRun_Reg(std::string name, std::string command, std::int32_t scope);

// Deletes the value name from the same key (the key path is created where missing); a value
// that is not there is no error. True whenever it returns.
bool AutoRun_Del(std::string name, std::int32_t scope);

// True when the system reports a connection (InternetGetConnectedState,
// platform/shell/Connection.h); a state that cannot be read counts as none.
bool InternetConnected();

// The top-left corner for a window of width x height centred over the application's main
// window, kept within the work area (the main window as the host window reports it,
// platform/base/HostWindow.h; the work area as platform/shell/WorkArea.h gives it: on POSIX the
// host's whole screen at 0, 0, on Windows the primary monitor's work area, the screen without the
// task bar): without a main window, or with a hidden one, the window is centred in the work area:
// x = area left + (area width - width) / 2, y likewise from its top and height. Otherwise
// x = main left + (main width - width) / 2, then raised to area left when below it, then lowered
// to area right - width when above that (so a window wider than the area begins left of it);
// y likewise from the main window's top and height and the area's top and bottom. Divisions
// truncate toward zero. Worked in 64 bits, so no sum overflows; a result beyond 32 bits is cut to
// its low 32 bits.
void GetWinRect(TPoint& point, std::int32_t width, std::int32_t height);
