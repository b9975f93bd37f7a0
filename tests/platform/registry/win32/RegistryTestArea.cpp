// Test helper, Windows: the area is a key of its own below HKEY_CURRENT_USER\Software, named
// after the process and a count, removed with RegDeleteTreeW before and after the test.
#include <windows.h>

#include <atomic>
#include <string>

#include "tests/platform/registry/RegistryTestArea.h"

namespace {

void DeleteArea(const std::string& key) { RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str()); }

}  // namespace

struct RegistryTestArea::Backing {};

RegistryTestArea::RegistryTestArea() {
  static std::atomic<int> count{0};
  key_ = "Software\\KwRegistryTest-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++count);
  DeleteArea(key_);  // left by an earlier process of the same number
}

RegistryTestArea::~RegistryTestArea() { DeleteArea(key_); }
