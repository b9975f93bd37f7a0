// Tests of the user folders on POSIX: the home folder from $HOME or the user database, and the
// XDG base folders from their variables or below the home folder, read through a made-up
// environment.
#include "platform/base/UserFolders.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <string>

#include "tests/support/FakeEnvironment.h"

namespace {

// The home folder the user database gives, without trailing "/".
std::string DatabaseHome() {
  const passwd* entry = ::getpwuid(::getuid());
  if (entry == nullptr || entry->pw_dir == nullptr) return std::string();
  return kwbase::WithoutTrailingSlashes(entry->pw_dir);
}

TEST(UserFolders, HomeIsAnAbsoluteHomeVariableElseTheUserDatabase) {
  struct Row {
    const char* home;  // null: unset
    std::string expected;
  };
  const Row rows[] = {
      {"/home/kim", "/home/kim"},
      {"/home/kim//", "/home/kim"},
      {"/", "/"},
      {"/home/\xB1\xE8", "/home/\xB1\xE8"},  // bytes above 127 as they are
      {"home/kim", DatabaseHome()},          // relative: as if unset
      {"", DatabaseHome()},
      {nullptr, DatabaseHome()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.home != nullptr ? row.home : "(unset)");
    kwtest::FakeEnvironment env;
    if (row.home != nullptr) env.Set("HOME", row.home);
    kwbase::ScopedOverride<kwbase::Environment> use(env);
    EXPECT_EQ(kwbase::HomeFolder(), row.expected);
  }
}

TEST(UserFolders, BaseFoldersAreTheirAbsoluteVariablesElseBelowHome) {
  struct Row {
    const char* value;  // of XDG_CONFIG_HOME and XDG_DATA_HOME; null: unset
    std::string home;
    std::string config, data;
  };
  const Row rows[] = {
      {nullptr, "/home/kim", "/home/kim/.config", "/home/kim/.local/share"},
      {"/xdg//", "/home/kim", "/xdg", "/xdg"},
      {"xdg", "/home/kim", "/home/kim/.config", "/home/kim/.local/share"},  // relative: ignored
      {"", "/home/kim", "/home/kim/.config", "/home/kim/.local/share"},
      {nullptr, "/", "/.config", "/.local/share"},
      {nullptr, "", "", ""},
      {"/xdg", "", "/xdg", "/xdg"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.value != nullptr ? row.value : "(unset)") + " home " + row.home);
    kwtest::FakeEnvironment env;
    if (row.value != nullptr) {
      env.Set("XDG_CONFIG_HOME", row.value);
      env.Set("XDG_DATA_HOME", row.value);
    }
    kwbase::ScopedOverride<kwbase::Environment> use(env);
    EXPECT_EQ(kwbase::ConfigHome(row.home), row.config);
    EXPECT_EQ(kwbase::DataHome(row.home), row.data);
  }
}

}  // namespace
