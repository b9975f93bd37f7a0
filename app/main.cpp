// The program's entry: the application object, the main window, the message loop.
#include <string>

#include "app/BuildSettings.h"
#include "app/Form_main.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"

namespace {

// What the program says, and then ends with status 1, when there is no display for its window.
std::string NoDisplayLine() {
  return "no display: set DISPLAY (an X display) or WAYLAND_DISPLAY to show the window";
}

}  // namespace

int main() {
  TUiBackend ui(NoDisplayLine());
  try {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->SetTitle("Quorvel");
    Application->SetDesktopFileName(kw::build::kAppId);
    Application->CreateForm(frmMain);
    Application->Run();
  } catch (const Exception& error) {
    Application->ShowException(error);
  } catch (...) {
    Application->ShowException(Exception(""));
  }
  return 0;
}
