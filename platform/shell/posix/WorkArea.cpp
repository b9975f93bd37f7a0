// POSIX: the work area is the host's whole primary screen. Nothing else belongs here.
#include "platform/shell/WorkArea.h"

namespace kwshell {

kwbase::WindowBounds WorkArea() {
  const kwbase::ScreenSize screen = kwbase::HostWindow::TheSeam().Current().PrimaryScreenSize();
  return kwbase::WindowBounds{0, 0, screen.width, screen.height};
}

}  // namespace kwshell
