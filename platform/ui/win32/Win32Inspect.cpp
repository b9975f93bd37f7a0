// The layer side of the inspection helper: from a control to its peer, and the pumping that
// follows a simulated resize.
#include "platform/ui/win32/Win32Inspect.h"

#include <functional>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/win32/Win32InspectNative.h"

namespace kwui::win32 {

namespace {
ControlPeer* PeerOf(const TControl* control) {
  return control != nullptr ? control->Peer() : nullptr;
}

// Depth first, a parent before its children. A control that is not a TWinControl is visited and
// ends its branch.
void ForEachControl(TControl* control, const std::function<void(TControl*)>& visit) {
  visit(control);
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    for (int i = 0; i < win->ControlCount(); ++i) ForEachControl(win->Controls(i), visit);
  }
}
}  // namespace

WindowState Inspect(const TControl* control) { return native::Inspect(PeerOf(control)); }

bool SimulateClick(TControl* control) { return native::SimulateClick(PeerOf(control)); }

bool SimulateCloseBox(TForm* form) { return native::SimulateCloseBox(PeerOf(form)); }

bool SimulateResize(TForm* form, int clientWidth, int clientHeight) {
  // A form without a window returns here, before any message is handled.
  if (!native::SimulateResize(PeerOf(form), clientWidth, clientHeight)) return false;
  Application->ProcessMessages();
  return true;
}

bool RendersAllGlyphs(const TControl* control) { return native::RendersAllGlyphs(PeerOf(control)); }

bool Activate(TForm* form) {
  // The result is taken before the queue is handled, so it tells whether the form was active at
  // that moment.
  bool ok = native::Activate(PeerOf(form));
  Application->ProcessMessages();
  return ok;
}

bool SimulateKey(TForm* form, int virtualKey, bool shift) {
  return native::SimulateKey(PeerOf(form), virtualKey, shift);
}

TControl* FocusedControl(TForm* form) {
  // The native side knows peers, not controls, so the peers are collected, one is picked there,
  // and it is matched back to its control. A control without a peer leaves a null in the list,
  // which the native side passes over.
  std::vector<TControl*> controls;
  ForEachControl(form, [&](TControl* c) { controls.push_back(c); });
  std::vector<ControlPeer*> peers;
  for (TControl* c : controls) peers.push_back(c->Peer());
  ControlPeer* focused = native::FocusedPeer(peers);
  for (TControl* c : controls) {
    // The null test keeps a control without a peer from matching when nothing has the focus.
    if (focused != nullptr && c->Peer() == focused) return c;
  }
  return nullptr;
}

bool AccessiblePress(TControl* control) {
  // False also when the control's accessible object refuses the action; the messages are then left
  // to a later call.
  if (!native::AccessiblePress(PeerOf(control))) return false;
  Application->ProcessMessages();
  return true;
}

void WatchAlerts() { native::WatchAlerts(); }

int AlertsRaised(const TControl* control) { return native::AlertsRaised(PeerOf(control)); }

bool GrabToBmp(const TControl* control, const std::string& path) {
  return native::GrabToBmp(PeerOf(control), path);
}

}  // namespace kwui::win32
