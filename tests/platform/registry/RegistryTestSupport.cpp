// Support code for the registry tests: temporary store folder, environment, files, failing file
// system.
#include "RegistryTestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

namespace kwregtest {

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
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
  std::vector<char> pattern(base.begin(), base.end());
  pattern.push_back('\0');
  char* made = ::mkdtemp(pattern.data());
  if (made == nullptr) {
    ADD_FAILURE() << "mkdtemp failed for " << base;
    std::abort();
  }
  folder_ = made;
  env_.emplace("KWREG_HOME", folder_);
}

TempStore::~TempStore() {
  env_.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::string TempStore::UseMissingSubfolder(const std::string& name) {
  std::string sub = folder_ + "/" + name;
  env_.reset();
  env_.emplace("KWREG_HOME", sub);
  return sub;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

kwreg::RegHive ParseUserHive(const std::string& text) {
  kwreg::RegHive hive;
  kwreg::RegParseError error;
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
  return *v;
}

int FaultFileSystem::Enter(const std::string& name, int err) {
  ++calls_;
  names_.push_back(name);
  if (onCall) onCall(calls_, name);
  bool fail = false;
  if (failAt_ > 0) {
    fail = mode_ == Mode::kOnce ? calls_ == failAt_ : calls_ >= failAt_;
  }
  if (!refused_.empty() && name == refused_) {
    err = refusedErr_;
    fail = true;
  }
  if (!fail) return 0;
  if (firstFailed_.empty()) firstFailed_ = name;
  return err;
}

namespace {
kwreg::RegFileSystem& Real() { return kwreg::SystemRegFileSystem(); }

const char* OpenName(kwreg::RegOpenMode how) {
  switch (how) {
    case kwreg::RegOpenMode::kRead: return "Open(read)";
    case kwreg::RegOpenMode::kReplace: return "Open(replace)";
    case kwreg::RegOpenMode::kLock: return "Open(lock)";
  }
  return "Open";
}
}  // namespace

int FaultFileSystem::Open(const std::string& path, kwreg::RegOpenMode how, unsigned mode,
                          int& handle) {
  if (int err = Enter(OpenName(how), EIO)) return err;
  return Real().Open(path, how, mode, handle);
}

int FaultFileSystem::Read(int handle, char* buffer, std::size_t size, std::size_t& got) {
  if (int err = Enter("Read", EIO)) return err;
  return Real().Read(handle, buffer, size, got);
}

int FaultFileSystem::Write(int handle, const char* data, std::size_t size, std::size_t& written) {
  if (int err = Enter("Write", ENOSPC)) return err;
  return Real().Write(handle, data, size, written);
}

int FaultFileSystem::Sync(int handle) {
  if (int err = Enter("Sync", EIO)) return err;
  return Real().Sync(handle);
}

int FaultFileSystem::Close(int handle) {
  if (int err = Enter("Close", EIO)) {
    Real().Close(handle);  // the descriptor is gone after a failed close too
    return err;
  }
  return Real().Close(handle);
}

int FaultFileSystem::Lock(int handle) {
  if (int err = Enter("Lock", EIO)) return err;
  return Real().Lock(handle);
}

int FaultFileSystem::Rename(const std::string& from, const std::string& to) {
  if (int err = Enter("Rename", EACCES)) return err;
  return Real().Rename(from, to);
}

int FaultFileSystem::Unlink(const std::string& path) {
  if (int err = Enter("Unlink", EIO)) return err;
  return Real().Unlink(path);
}

int FaultFileSystem::MakeFolder(const std::string& path, unsigned mode) {
  if (int err = Enter("MakeFolder", EIO)) return err;
  return Real().MakeFolder(path, mode);
}

int FaultFileSystem::SyncFolder(const std::string& path) {
  if (int err = Enter("SyncFolder", EIO)) return err;
  return Real().SyncFolder(path);
}

int FaultFileSystem::CheckWritable(const std::string& folder) {
  if (int err = Enter("CheckWritable", EACCES)) return err;
  return Real().CheckWritable(folder);
}

}  // namespace kwregtest
