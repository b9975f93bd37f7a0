// Entry of the Win32 window tests: one back end for the whole run.
#include <gtest/gtest.h>

#include "platform/ui/Backend.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  TUiBackend ui;
  return RUN_ALL_TESTS();
}
