// The layer side of the inspection helper: from a control to its peer, and the pumping that
// follows a simulated resize.
#include "platform/ui/win32/Win32Inspect.h"

#include "platform/ui/Forms.h"
#include "platform/ui/win32/Win32InspectNative.h"

namespace kwui::win32 {

namespace {
ControlPeer* PeerOf(const TControl* control) {
  return control != nullptr ? control->Peer() : nullptr;
}
}  // namespace

WindowState Inspect(const TControl* control) { return native::Inspect(PeerOf(control)); }

bool SimulateClick(TControl* control) { return native::SimulateClick(PeerOf(control)); }

bool SimulateCloseBox(TForm* form) { return native::SimulateCloseBox(PeerOf(form)); }

bool SimulateResize(TForm* form, int clientWidth, int clientHeight) {
  if (!native::SimulateResize(PeerOf(form), clientWidth, clientHeight)) return false;
  Application->ProcessMessages();
  return true;
}

bool RendersAllGlyphs(const TControl* control) { return native::RendersAllGlyphs(PeerOf(control)); }

bool GrabToBmp(const TControl* control, const std::string& path) {
  return native::GrabToBmp(PeerOf(control), path);
}

}  // namespace kwui::win32
