// The program's entry: the application object, the main window, the message loop.
#include "app/Form_main.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"

int main() {
  TUiBackend ui;
  try {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->SetTitle("Quorvel");
    Application->CreateForm(frmMain);
    Application->Run();
  } catch (const Exception& error) {
    Application->ShowException(error);
  } catch (...) {
    Application->ShowException(Exception(""));
  }
  return 0;
}
