// Support code for the registry tests: temporary store folder, environment, files.
#include "RegistryTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/files/ReplaceFile.h"
#include "platform/registry/Registry.h"

namespace kwregtest {

// Remembers the variable's present value and then sets or removes it for the whole process. An
// empty old_ records that it was unset, which the destructor needs to tell apart from a variable
// set to "".
ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  // Copied into a string at once, because the pointer from getenv may no longer be valid after
  // setenv or unsetenv.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    ::setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

TempStore::TempStore() {
  std::string base = std::filesystem::temp_directory_path().string() + "/kwreg-test-XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer ending in a zero
  // byte.
  std::vector<char> pattern(base.begin(), base.end());
  pattern.push_back('\0');
  char* made = ::mkdtemp(pattern.data());
  if (made == nullptr) {
    ADD_FAILURE() << "mkdtemp failed for " << base;
    // Going on without a folder would leave KWREG_HOME unset by this class, and the test could
    // then work on the account's own store.
    std::abort();
  }
  folder_ = made;
  env_.emplace("KWREG_HOME", folder_);
}

TempStore::~TempStore() {
  // The variable is restored first, so it never names a folder that is already being removed.
  env_.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::string TempStore::UseMissingSubfolder(const std::string& name) {
  std::string sub = folder_ + "/" + name;
  // The old guard puts back the value from before the test, and the new guard saves that one.
  // Folder() and UserFile() still name the outer folder, so callers use the returned path.
  env_.reset();
  env_.emplace("KWREG_HOME", sub);
  return sub;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

int Temporaries(const std::string& folder) {
  int n = 0;
  std::error_code ec;
  // With ec a missing folder gives an empty range, and the count is 0.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // rfind from position 0 can match only at the start, so this tests for the prefix.
    n += entry.path().filename().string().rfind(kwfs::kTemporaryPrefix, 0) == 0 ? 1 : 0;
  }
  return n;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed ASSERT_TRUE leaves only this function; the calling test records the failure and goes
  // on.
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

int Diagnostics::Count(const std::string& part) const {
  int n = 0;
  // The search resumes one character later, so overlapping matches count: "aa" stands twice in
  // "aaa".
  for (std::size_t at = lines_.find(part); at != std::string::npos;
       at = lines_.find(part, at + 1)) {
    ++n;
  }
  return n;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {}
  return status;
}

bool WriteOne(const std::string& key, const std::string& name, const std::string& value) {
  TRegistry reg;
  if (!reg.OpenKey(key, true)) return false;
  reg.WriteString(name, value);
  // Closing explicitly lets a failed commit raise to the caller before true is returned.
  reg.CloseKey();
  return true;
}

kwreg::RegHive ParseUserHive(const std::string& text) {
  kwreg::RegHive hive;
  kwreg::RegParseError error;
  // EXPECT_TRUE rather than ASSERT_TRUE, which cannot be used in a function that returns a value.
  EXPECT_TRUE(kwreg::RegHive::Parse(text, "HKEY_CURRENT_USER", hive, error))
      << "line " << error.line << ": " << error.what << "\n"
      << text;
  return hive;
}

std::optional<kwreg::RegValue> ValueIn(const kwreg::RegHive& hive, const std::string& key,
                                       const std::string& name) {
  const kwreg::RegKey* k = hive.FindKey(key);
  if (k == nullptr) return std::nullopt;
  const kwreg::RegValue* v = k->Find(name);
  if (v == nullptr) return std::nullopt;
  // Returned as a copy, so the result stays valid after the hive is gone.
  return *v;
}

}  // namespace kwregtest
