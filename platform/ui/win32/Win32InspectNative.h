// The Windows side of the inspection helper: the same operations on a control's peer. Only
// Win32Inspect.cpp includes it; no Windows header here.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/win32/Win32Inspect.h"

namespace kwui::win32::native {

WindowState Inspect(const ControlPeer* peer);
bool SimulateClick(ControlPeer* peer);
bool SimulateCloseBox(ControlPeer* peer);
bool SimulateResize(ControlPeer* peer, int clientWidth, int clientHeight);
bool RendersAllGlyphs(const ControlPeer* peer);
bool GrabToBmp(const ControlPeer* peer, const std::string& path);
bool Activate(ControlPeer* form);
// Posts the key to the focused window (or the form's) and handles the queue.
bool SimulateKey(ControlPeer* form, int virtualKey, bool shift);
// The peer among candidates whose window has the focus, or null.
ControlPeer* FocusedPeer(const std::vector<ControlPeer*>& candidates);
bool AccessiblePress(ControlPeer* peer);
void WatchAlerts();
int AlertsRaised(const ControlPeer* peer);

}  // namespace kwui::win32::native
