// The diagnostic channel: one line at a time, for what a user or an administrator should read
// but that is no result (a store file that cannot be parsed, a lock that stays taken). Standard
// error by default; a host program installs its own handler to capture, show or silence them.
//
//   kwbase::ScopedDiagnosticHandler capture(
//       [&](std::string_view line) { seen.emplace_back(line); });
//   kwbase::Diagnose("kwreg: /home/kim/x.reg:3: missing '='");
//
// Thread safety: thread-safe. Lines from several threads are delivered whole, one call at a
// time; a line that a handler itself diagnoses goes to standard error (nothing recurses).
#pragma once

#include <functional>
#include <string_view>
#include <utility>

namespace kwbase {

using DiagnosticHandler = std::function<void(std::string_view line)>;

// Hands line (without a line end) to the installed handler, or writes it and "\n" to standard
// error when none is installed.
void Diagnose(std::string_view line);

// Installs handler (an empty one: standard error again) and returns the one installed before.
DiagnosticHandler SetDiagnosticHandler(DiagnosticHandler handler);

// Installs a handler for the life of a scope.
class ScopedDiagnosticHandler {
 public:
  explicit ScopedDiagnosticHandler(DiagnosticHandler handler)
      : previous_(SetDiagnosticHandler(std::move(handler))) {}
  ~ScopedDiagnosticHandler() { SetDiagnosticHandler(std::move(previous_)); }
  ScopedDiagnosticHandler(const ScopedDiagnosticHandler&) = delete;
  ScopedDiagnosticHandler& operator=(const ScopedDiagnosticHandler&) = delete;

 private:
  DiagnosticHandler previous_;
};

}  // namespace kwbase
