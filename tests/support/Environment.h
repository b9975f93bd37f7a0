// Test helper: the one way tests change the process's own environment, and ScopedEnv, which puts
// a variable back as it found it (set to its old value, or removed) when the scope ends.
//
//   kwtest::ScopedEnv lang("LANG", "ko_KR.UTF-8");
//   kwtest::ScopedEnv noHome("HOME", std::nullopt);   // removed for the scope
//
// This is for what reads the real environment: the C library (TZ), started programs, and code
// that calls getenv itself. Code that reads through kwbase::Environment is tested with a
// kwtest::FakeEnvironment (FakeEnvironment.h) instead, which leaves the process alone.
// On Windows the C runtime keeps no variable with an empty value: setting "" removes it.
// Thread safety: not thread-safe; the environment is the process's (change it while no other
// thread runs).
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace kwtest {

// Sets name to value (std::nullopt: removes it). Raises std::runtime_error when the system
// refuses.
void SetEnvironment(const std::string& name, const std::optional<std::string>& value);

// The value of name in the process's environment (the system's kwbase::Environment, whatever is
// installed), or std::nullopt when it is not set.
std::optional<std::string> GetEnvironment(const std::string& name);

// A possibly null text as a value for SetEnvironment (null: remove).
inline std::optional<std::string> EnvValue(const char* text) {
  return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)), old_(GetEnvironment(name_)) {
    SetEnvironment(name_, value);
  }
  ~ScopedEnv() {
    try {
      SetEnvironment(name_, old_);
    } catch (...) {  // a destructor must not raise; the next test sees what is left
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace kwtest
