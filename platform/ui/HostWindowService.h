// The window layer's answers to the library's host-window questions (platform/base/HostWindow.h):
// the global Application's main form, the global Screen, the application's message pump and the
// layer's live windows. TApplication installs it in front of the host-window seam when the first
// application object is made, so the library finds the window whenever the window layer is
// linked.
//
// Thread safety: as the window layer (the thread that runs the windows).
#pragma once

#include "platform/base/HostWindow.h"

namespace kwui {
kwbase::HostWindow& WindowLayerHost();
}  // namespace kwui
