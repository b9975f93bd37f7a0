// Entry of the Qt window tests: Qt's offscreen platform, one toolkit for the whole run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Backend.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  TUiBackend ui;
  return RUN_ALL_TESTS();
}
