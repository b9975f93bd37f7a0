// Test helper, POSIX: the area is the one key of a store in a temporary folder of its own.
#include "tests/platform/registry/RegistryTestArea.h"

#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

struct RegistryTestArea::Backing {
  TempFolder folder;
  kwtest::ScopedEnv home{"KWREG_HOME", folder.Path()};
};

RegistryTestArea::RegistryTestArea()
    : key_("Software\\KwRegistryTest"), backing_(std::make_unique<Backing>()) {}

RegistryTestArea::~RegistryTestArea() = default;
