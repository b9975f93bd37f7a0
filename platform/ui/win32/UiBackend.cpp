// TUiBackend for programs linking the Win32 back end: installs it, and deletes the forms before
// it goes.
#include "platform/ui/Forms.h"
#include "platform/ui/win32/Win32Factory.h"

TUiBackend::TUiBackend(const std::string&)
    : backend_(kwui::win32::MakeWin32Backend()), previous_(kwui::InstallBackend(backend_.get())) {}

TUiBackend::~TUiBackend() {
  // Forms hold windows: they go while the back end still stands.
  Application->DestroyForms();
  kwui::InstallBackend(previous_);
  backend_.reset();
}
