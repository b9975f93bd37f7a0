// Test helper: a key of the test's own below HKEY_CURRENT_USER, missing at the start and gone
// with everything below it at the end, so that the cases of TRegistry's contract run through
// TRegistry alone on every system. On POSIX the
// whole store is a temporary folder of its own (KWREG_HOME) while the area lives; on Windows the
// key is HKEY_CURRENT_USER\Software\KwRegistryTest-<process>-<number> in the real registry, and no
// other key is touched.
//
//   RegistryTestArea area;
//   TRegistry reg;
//   reg.OpenKey(area.Path("Scopes"), true);   // "\\Software\\KwRegistryTest-...\\Scopes"
//
// Thread safety: none needed; one area per test.
#pragma once

#include <memory>
#include <string>

class RegistryTestArea {
 public:
  RegistryTestArea();
  ~RegistryTestArea();
  RegistryTestArea(const RegistryTestArea&) = delete;
  RegistryTestArea& operator=(const RegistryTestArea&) = delete;

  // The area's key from the root, without a leading '\' ("Software\KwRegistryTest...").
  const std::string& Key() const { return key_; }
  // The absolute path ("\" first) of the area's key, or of below inside it.
  std::string Path(const std::string& below = std::string()) const {
    return "\\" + key_ + (below.empty() ? std::string() : "\\" + below);
  }

 private:
  struct Backing;  // per system: the temporary store, or nothing
  std::string key_;
  std::unique_ptr<Backing> backing_;
};
