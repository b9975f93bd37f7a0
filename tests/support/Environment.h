// Test helper: the one way tests set and remove environment variables, and ScopedEnv, which puts
// a variable back as it found it (set to its old value, or removed) when the scope ends.
//
//   kwtest::ScopedEnv lang("LANG", "ko_KR.UTF-8");
//   kwtest::ScopedEnv noHome("HOME", std::nullopt);   // removed for the scope
//
// On Windows the C runtime keeps no variable with an empty value: setting "" removes it.
// Thread safety: none; the environment is the process's.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace kwtest {

// Sets name to value (std::nullopt: removes it). Raises std::runtime_error when the system
// refuses.
void SetEnvironment(const std::string& name, const std::optional<std::string>& value);

// The value of name, or std::nullopt when it is not set.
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
