// The work area: the part of the primary screen that the shell leaves to windows, where a program
// places a new window.
//
//   kwbase::WindowBounds area = kwshell::WorkArea();   // {0, 0, 1280, 984}: a task bar below
//
// On POSIX it is the whole primary screen as the host window reports it
// (platform/base/HostWindow.h), at 0, 0: 0 by 0 without a window layer. On Windows it is the
// primary monitor's work area (SystemParametersInfoW(SPI_GETWORKAREA)): the screen without the
// task bar and the desktop's tool bars, which may begin elsewhere than 0, 0; the host's screen at
// 0, 0 when the system gives none.
// Errors: nothing raises. Thread safety: on POSIX as the host window's members (the thread that
// runs the windows); on Windows any thread.
#pragma once

#include "platform/base/HostWindow.h"

namespace kwshell {

kwbase::WindowBounds WorkArea();

}  // namespace kwshell
