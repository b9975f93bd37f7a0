// Windows: ShellExecuteA is the system's own; its results carry the numbers Shell.h names, and
// a caller on both systems tells success by a result above 32.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/shell/Shell.h"
#include "tests/support/TempFolder.h"

namespace {

std::intptr_t Open(const char* verb, const std::string& file) {
  return reinterpret_cast<std::intptr_t>(
      ShellExecuteA(nullptr, verb, file.c_str(), nullptr, nullptr, SW_SHOW));
}

TEST(ShellExecuteSystem, FailuresGiveTheNumbersAtOrBelow32) {
  TempFolder dir;
  const std::string unknownKind = dir / "file.quorvel-unknown";
  WriteBytes(unknownKind, "x");
  EXPECT_EQ(Open("open", dir / "no-such-file.txt"), SE_ERR_FNF);
  EXPECT_EQ(Open("open", unknownKind), SE_ERR_NOASSOC);
  EXPECT_EQ(Open("quorvel-no-such-verb", unknownKind), SE_ERR_NOASSOC);
  EXPECT_LE(Open("", ""), 32);  // the system's own number for nothing to open
}

}  // namespace
