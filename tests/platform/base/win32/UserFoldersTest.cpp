// Tests of the user folders on Windows: the shell's known folders, checked against the
// environment the system gives every process (USERPROFILE, APPDATA, LOCALAPPDATA).
#include "platform/base/UserFolders.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Environment.h"

namespace {

std::string Env(const char* name) { return kwtest::GetEnvironment(name).value_or(""); }

TEST(UserFolders, TheKnownFoldersAreTheProfileAndItsApplicationData) {
  const std::string home = kwbase::HomeFolder();
  ASSERT_FALSE(home.empty());
  EXPECT_EQ(home, Env("USERPROFILE"));
  EXPECT_EQ(kwbase::ConfigHome(home), Env("APPDATA"));
  EXPECT_EQ(kwbase::DataHome(home), Env("LOCALAPPDATA"));
  EXPECT_EQ(kwbase::ConfigHome(""), kwbase::ConfigHome(home));  // home is not used here
}

}  // namespace
