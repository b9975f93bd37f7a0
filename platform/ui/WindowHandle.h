// Window handles of the window layer: a form's or another windowed control's HWND (declared in
// platform/base/SystemTypes.h) and UpdateWindow (platform/base/HostWindow.h), which repaints a
// window given its handle.
//
//   HWND h = frmMain->Handle();
//   UpdateWindow(h);            // pending painting of the window is done now
//
// A handle is valid while its control lives; the layer knows every live handle, so a stale,
// foreign or null handle is recognised and refused rather than followed. Errors: none raise.
#pragma once

#include "platform/base/HostWindow.h"   // UpdateWindow
#include "platform/base/SystemTypes.h"  // HWND

namespace kwui {
// The layer's own bookkeeping of live windows (TWinControl registers itself).
void RegisterWindow(void* control);
void UnregisterWindow(void* control);
bool IsLiveWindow(const void* control);

// Paints what is pending of the window now (UpdateWindow through the host window). True when the
// handle is a live window (also with no back end, when there is nothing to paint); false for
// null or an unknown handle.
bool RepaintWindow(HWND window);
}  // namespace kwui
