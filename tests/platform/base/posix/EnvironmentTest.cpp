// The environment service on POSIX: a variable set to the empty text is set (the Windows C
// runtime keeps no such variable).
#include "platform/base/Environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/Environment.h"

namespace {

TEST(EnvironmentTest, AnEmptyValueIsSet) {
  kwtest::ScopedEnv empty("KW_ENVIRONMENT_TEST", "");
  EXPECT_EQ(kwbase::GetEnv("KW_ENVIRONMENT_TEST"), std::optional<std::string>(""));
}

}  // namespace
