// The slot holding the installed window back end.
#include "platform/ui/Backend.h"

namespace kwui {

namespace {
Backend* gBackend = nullptr;
}  // namespace

Backend* CurrentBackend() { return gBackend; }

Backend* InstallBackend(Backend* backend) {
  Backend* previous = gBackend;
  gBackend = backend;
  return previous;
}

}  // namespace kwui
