// Tests of the user-folder helpers common to every system.
#include "platform/base/UserFolders.h"

#include <gtest/gtest.h>

namespace {

TEST(UserFolders, WithoutTrailingSlashesKeepsTheRoot) {
  const std::pair<const char*, const char*> rows[] = {
      {"/home/kim/", "/home/kim"},
      {"/home/kim", "/home/kim"},
      {"/a//", "/a"},
      {"/", "/"},
      {"//", "/"},
      {"", ""},
  };
  for (const auto& [in, expected] : rows) {
    SCOPED_TRACE(in);
    EXPECT_EQ(kwbase::WithoutTrailingSlashes(in), expected);
  }
}

}  // namespace
