// The program's entry: with options, the command line (CommandLine.h) without any window; without
// them, the application object, the main window and the message loop.
#include <string>
#include <vector>

#include "app/BuildSettings.h"
#include "app/CommandLine.h"
#include "app/Form_main.h"
#include "app/ParentConsole.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"

namespace {

// What the program says, and then ends with status 1, when there is no display for its window.
std::string NoDisplayLine() {
  return "no display: set DISPLAY (an X display) or WAYLAND_DISPLAY to show the window";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    // No window back end is made: the options need no display.
    UseParentConsole();
    return RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  }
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
