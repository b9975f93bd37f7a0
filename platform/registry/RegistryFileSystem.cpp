// The choice of the store's file system (system or installed) and the owning handle. Common code.
#include "platform/registry/RegistryFileSystem.h"

#include <atomic>

namespace kwreg {

namespace {
std::atomic<RegFileSystem*> installed{nullptr};
}  // namespace

RegFileSystem& CurrentRegFileSystem() {
  RegFileSystem* fs = installed.load(std::memory_order_acquire);
  return fs != nullptr ? *fs : SystemRegFileSystem();
}

RegFileSystem* SetRegFileSystem(RegFileSystem* fs) {
  return installed.exchange(fs, std::memory_order_acq_rel);
}

int RegHandle::Open(const std::string& path, RegOpenMode how, unsigned mode) {
  Close();
  RegFileSystem& fs = CurrentRegFileSystem();
  int handle = -1;
  int err = fs.Open(path, how, mode, handle);
  if (err != 0) return err;
  fs_ = &fs;
  handle_ = handle;
  return 0;
}

int RegHandle::Close() {
  if (handle_ < 0) return 0;
  int err = fs_->Close(handle_);
  handle_ = -1;
  fs_ = nullptr;
  return err;
}

}  // namespace kwreg
