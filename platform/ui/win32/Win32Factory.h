// Makes the Win32 back end without including <windows.h>, for the layer-side files of this
// folder (TUiBackend, the inspection helper) that include the layer's own headers.
#pragma once

#include <memory>

#include "platform/ui/Backend.h"

namespace kwui::win32 {

std::unique_ptr<Backend> MakeWin32Backend();

}  // namespace kwui::win32
