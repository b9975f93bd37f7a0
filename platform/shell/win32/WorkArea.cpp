// Windows: the primary monitor's work area as the system reports it. Nothing else belongs here.
#include <windows.h>

#include "platform/shell/WorkArea.h"

namespace kwshell {

kwbase::WindowBounds WorkArea() {
  RECT area{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) && area.right > area.left &&
      area.bottom > area.top) {
    return kwbase::WindowBounds{area.left, area.top, area.right - area.left,
                                area.bottom - area.top};
  }
  const kwbase::ScreenSize screen = kwbase::HostWindow::TheSeam().Current().PrimaryScreenSize();
  return kwbase::WindowBounds{0, 0, screen.width, screen.height};
}

}  // namespace kwshell
