// The set of live window handles and repainting a window by its handle.
#include "platform/ui/WindowHandle.h"

#include <unordered_set>

#include "platform/ui/Controls.h"

namespace kwui {

namespace {
// Never destroyed: windows owned by the global Application are deleted during the program's
// exit, after function-local statics made later would already be gone.
std::unordered_set<const void*>& LiveWindows() {
  static auto* live = new std::unordered_set<const void*>();
  return *live;
}
}  // namespace

void RegisterWindow(void* control) { LiveWindows().insert(control); }
void UnregisterWindow(void* control) { LiveWindows().erase(control); }
bool IsLiveWindow(const void* control) {
  return control != nullptr && LiveWindows().count(control) != 0;
}

bool RepaintWindow(HWND window) {
  void* raw = reinterpret_cast<void*>(window);
  if (!IsLiveWindow(raw)) return false;
  auto* control = static_cast<TWinControl*>(raw);
  if (control->Peer() != nullptr) control->Peer()->RepaintNow();
  return true;
}

}  // namespace kwui
