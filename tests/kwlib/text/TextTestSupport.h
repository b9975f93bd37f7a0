// Shared by the text tests: a fixture that leaves the case switch and the code page as it found
// them, and the two code pages the code-page dependent tables run under.
#pragma once

#include <gtest/gtest.h>

#include "kwlib/text/Replace.h"
#include "platform/text/CodePage.h"

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { bIgnoreCase = false; }
  void TearDown() override {
    bIgnoreCase = false;
    SetACP(0);
  }
};

// Code page 949 (two-byte characters) and UTF-8 (none).
inline constexpr unsigned kTestCodePages[] = {949, 65001};
