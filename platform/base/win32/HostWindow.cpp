// Windows: the primary screen's size as the system reports it. UpdateWindow is the system's own.
#include <windows.h>

#include "platform/base/HostWindow.h"

namespace kwbase {

ScreenSize SystemScreenSize() {
  return ScreenSize{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace kwbase
