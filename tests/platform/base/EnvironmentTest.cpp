// The environment service: the system's object reads the process's variables, names no variable
// can have are never found, and an installed environment is the one readers see.
#include "platform/base/Environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/Environment.h"
#include "tests/support/FakeEnvironment.h"

namespace {

using Value = std::optional<std::string>;

TEST(EnvironmentTest, TheSystemsReadsTheProcesssVariables) {
  kwtest::ScopedEnv set("KW_ENVIRONMENT_TEST", "ko_KR.EUC-KR \xB0\xA1");
  kwtest::ScopedEnv unset("KW_ENVIRONMENT_UNSET", std::nullopt);
  EXPECT_EQ(kwbase::GetEnv("KW_ENVIRONMENT_TEST"), Value("ko_KR.EUC-KR \xB0\xA1"));
  EXPECT_EQ(kwbase::GetEnv("KW_ENVIRONMENT_UNSET"), std::nullopt);
}

TEST(EnvironmentTest, NamesNoVariableCanHaveAreNeverFound) {
  // getenv would find "b" behind the name "KW_ENVIRONMENT_TEST=a".
  kwtest::ScopedEnv set("KW_ENVIRONMENT_TEST", "a=b");
  const std::string names[] = {"", "KW_ENVIRONMENT_TEST=a", "=",
                               std::string("KW_ENVIRONMENT_TEST\0", 20)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kwbase::GetEnv(name), std::nullopt);
  }
  EXPECT_EQ(kwbase::GetEnv("KW_ENVIRONMENT_TEST"), Value("a=b"));
}

TEST(EnvironmentTest, AnInstalledEnvironmentIsTheOneReadersSee) {
  kwtest::ScopedEnv real("KW_ENVIRONMENT_TEST", "real");
  kwtest::FakeEnvironment fake({{"KW_ENVIRONMENT_TEST", "fake"}, {"LANG", ""}});
  {
    kwbase::ScopedOverride<kwbase::Environment> use(fake);
    EXPECT_EQ(kwbase::GetEnv("KW_ENVIRONMENT_TEST"), Value("fake"));
    EXPECT_EQ(kwbase::GetEnv("LANG"), Value(""));
    EXPECT_EQ(kwbase::GetEnv("HOME"), std::nullopt);  // only what it was given
    EXPECT_EQ(kwbase::Environment::TheSeam().System().Get("KW_ENVIRONMENT_TEST"), Value("real"));
    fake.Set("HOME", "/home/kim");
    fake.Unset("LANG");
    EXPECT_EQ(kwbase::GetEnv("HOME"), Value("/home/kim"));
    EXPECT_EQ(kwbase::GetEnv("LANG"), std::nullopt);
  }
  EXPECT_EQ(kwbase::GetEnv("KW_ENVIRONMENT_TEST"), Value("real"));
}

}  // namespace
