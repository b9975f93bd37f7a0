// HWND, the handle of a window (a form or another windowed control), and UpdateWindow, which
// repaints a window given its handle.
//
//   HWND h = frmMain->Handle();
//   UpdateWindow(h);            // pending painting of the window is done now
//
// A handle is valid while its control lives; the layer knows every live handle, so a stale,
// foreign or null handle is recognised and refused rather than followed. Errors: none raise.
#pragma once

struct HWND__;
using HWND = HWND__*;

// Paints what is pending of the window now. True when the handle is a live window (also with no
// back end, when there is nothing to paint); false for null or an unknown handle.
bool UpdateWindow(HWND window);

namespace kwui {
// The layer's own bookkeeping of live windows (TWinControl registers itself).
void RegisterWindow(void* control);
void UnregisterWindow(void* control);
bool IsLiveWindow(const void* control);
}  // namespace kwui
