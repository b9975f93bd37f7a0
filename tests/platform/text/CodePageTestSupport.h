// Shared by the code-page tests: a fixture that puts the code page back to the system's after
// each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/text/CodePage.h"

namespace kwtexttest {

class CodePageTest : public ::testing::Test {
 protected:
  void TearDown() override { SetACP(0); }
};

}  // namespace kwtexttest
