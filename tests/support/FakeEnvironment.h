// Test helper: a made-up environment for code that reads variables through kwbase::Environment.
// It holds only the variables it is given, so the process's own environment never leaks in.
//
//   kwtest::FakeEnvironment env({{"LANG", "ko_KR.UTF-8"}, {"LC_ALL", ""}});
//   kwbase::ScopedOverride<kwbase::Environment> use(env);   // until the end of the scope
//   env.Set("HOME", "/home/kim");
//
// For what reads the process's environment itself (the C library's TZ, a started program, code
// that calls getenv) use kwtest::ScopedEnv (Environment.h) instead.
// Thread safety: thread-compatible; change it only while no reader runs.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Environment.h"

namespace kwtest {

class FakeEnvironment : public kwbase::Environment {
 public:
  using Variables = std::map<std::string, std::string, std::less<>>;

  FakeEnvironment() = default;
  explicit FakeEnvironment(Variables variables) : variables_(std::move(variables)) {}

  void Set(std::string name, std::string value) { variables_[std::move(name)] = std::move(value); }
  void Unset(std::string_view name) {
    const auto it = variables_.find(name);
    if (it != variables_.end()) variables_.erase(it);
  }

  std::optional<std::string> Get(std::string_view name) override {
    asked_.emplace_back(name);
    const auto it = variables_.find(name);
    if (it == variables_.end()) return std::nullopt;
    return it->second;
  }

  // The names asked for, in order.
  const std::vector<std::string>& Asked() const { return asked_; }

 private:
  Variables variables_;
  std::vector<std::string> asked_;
};

}  // namespace kwtest
