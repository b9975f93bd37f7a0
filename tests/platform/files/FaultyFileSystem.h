// Test helper: the one fake file system of the tests. It forwards every call to the system's file
// system and can fail the Nth call of a kind, refuse a kind for good, shorten reads and writes,
// fill the disk after so many bytes, or run a hook before each call:
//
//   kwfstest::FaultyFileSystem fs;
//   fs.writeLimit = 100;                                   // the disk is full after 100 bytes
//   fs.FailNth("Rename", 1, std::errc::permission_denied);  // the first rename is refused
//   kwbase::ScopedOverride<kwfs::FileSystem> use(fs);
//
// Kinds are the members' names; an open is named by what it asks for: "Open(read)",
// "Open(write)", "Open(create)" (created when missing), "Open(new)" (created exclusively) or
// "Open(folder)". A rule for "Open" matches every open. A rule may also ask for a part of the
// path (for a call on a handle: the path it was opened with; for a rename: "from -> to").
// Thread safety: thread-compatible; one test thread uses it (AdviseMemory forwards at once).
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/FileSystem.h"

namespace kwfstest {

class FaultyFileSystem : public kwfs::FileSystem {
 public:
  enum class Mode { kOnce, kFromThenOn };

  // The n-th call of all (1-based) fails with its kind's usual error (ENOSPC for writes, EACCES
  // for renames and access checks, EIO otherwise), once or from then on.
  void FailAt(int n, Mode mode = Mode::kOnce) {
    failAt_ = n;
    failAtMode_ = mode;
  }
  // The n-th call of kind (1-based, counting only calls that match pathPart) fails with err,
  // once or from then on.
  void FailNth(std::string kind, int n, std::errc err, Mode mode = Mode::kOnce,
               std::string pathPart = "") {
    rules_.push_back(Rule{std::move(kind), std::move(pathPart), n, mode, err, 0});
  }
  // Every call of kind (that matches pathPart) fails with err.
  void Refuse(std::string kind, std::errc err, std::string pathPart = "") {
    FailNth(std::move(kind), 1, err, Mode::kFromThenOn, std::move(pathPart));
  }
  // Forgets every rule and FailAt.
  void ClearFaults() {
    rules_.clear();
    failAt_ = 0;
  }

  // Runs before each call with its number (1-based), kind and path.
  std::function<void(int, const std::string&, const std::string&)> onCall;

  int Calls() const { return calls_; }
  const std::vector<std::string>& Names() const { return names_; }
  int CallsOf(const std::string& kind) const {
    int n = 0;
    for (const std::string& name : names_) n += Matches(kind, name) ? 1 : 0;
    return n;
  }
  // The kind of the first call made to fail ("" when none was).
  const std::string& FirstFailed() const { return firstFailed_; }
  // Handles opened through this object and not closed yet.
  int OpenHandles() const { return static_cast<int>(paths_.size()); }

  // Reads: at most readCap bytes per call; once readLimit bytes have been read, reads give 0
  // (readLimitError 0: the file seems to end) or fail with readLimitError (an errno value).
  std::size_t readCap = SIZE_MAX;
  long long readLimit = -1;
  int readLimitError = 0;
  // Writes: at most writeCap bytes per call; once writeLimit bytes have been written, writes
  // fail with ENOSPC (or give 0 when writeLimitGivesZero).
  std::size_t writeCap = SIZE_MAX;
  long long writeLimit = -1;
  bool writeLimitGivesZero = false;
  // Kernel copies: every call fails with copyRangeError (an errno value) when it is not 0;
  // copyRangeGivesZero makes every call give 0; once copyRangeLimit bytes have been copied,
  // calls fail with ENOSPC.
  int copyRangeError = 0;
  bool copyRangeGivesZero = false;
  long long copyRangeLimit = -1;
  // Closing: closes, then reports EIO.
  bool closeFails = false;
  // Listings: every entry's kind reported as unknown.
  bool hideKinds = false;

  // What went through.
  long long bytesRead = 0;
  long long bytesWritten = 0;
  long long bytesCopiedInKernel = 0;
  int readCalls = 0;
  std::size_t largestReadAsked = 0;
  int writeCalls = 0;
  int copyRangeCalls = 0;

  std::error_code OpenAt(kwfs::FileHandle folder, std::string_view name, std::uint32_t flags,
                         std::uint32_t permissions, kwfs::FileHandle& out) override {
    const std::string path = AtPath(folder, name);
    if (std::error_code ec = Enter(OpenKind(flags), path)) {
      out = kwfs::kNoFile;
      return ec;
    }
    std::error_code ec = Sys().OpenAt(folder, name, flags, permissions, out);
    if (!ec) paths_[out] = path;
    return ec;
  }
  std::error_code Read(kwfs::FileHandle file, void* buffer, std::size_t size,
                       std::size_t& got) override {
    got = 0;
    ++readCalls;
    if (size > largestReadAsked) largestReadAsked = size;
    if (std::error_code ec = Enter("Read", PathOf(file))) return ec;
    if (readLimit >= 0) {
      if (bytesRead >= readLimit) {
        return readLimitError == 0 ? std::error_code() : Errno(readLimitError);
      }
      size = Smaller(size, static_cast<std::size_t>(readLimit - bytesRead));
    }
    std::error_code ec = Sys().Read(file, buffer, Smaller(size, readCap), got);
    bytesRead += static_cast<long long>(got);
    return ec;
  }
  std::error_code Write(kwfs::FileHandle file, const void* data, std::size_t size,
                        std::size_t& written) override {
    written = 0;
    ++writeCalls;
    if (std::error_code ec = Enter("Write", PathOf(file))) return ec;
    if (writeLimit >= 0) {
      if (bytesWritten >= writeLimit) {
        return writeLimitGivesZero ? std::error_code() : Errno(ENOSPC);
      }
      size = Smaller(size, static_cast<std::size_t>(writeLimit - bytesWritten));
    }
    std::error_code ec = Sys().Write(file, data, Smaller(size, writeCap), written);
    bytesWritten += static_cast<long long>(written);
    return ec;
  }
  std::error_code Sync(kwfs::FileHandle file) override {
    if (std::error_code ec = Enter("Sync", PathOf(file))) return ec;
    return Sys().Sync(file);
  }
  std::error_code Close(kwfs::FileHandle file) override {
    const std::string path = PathOf(file);
    paths_.erase(file);
    std::error_code fault = Enter("Close", path);
    std::error_code ec = Sys().Close(file);  // the handle is gone whatever is reported
    if (fault) return fault;
    if (closeFails && !ec) return Errno(EIO);
    return ec;
  }
  std::error_code Status(kwfs::FileHandle file, kwfs::FileStatus& out) override {
    if (std::error_code ec = Enter("Status", PathOf(file))) return ec;
    return Sys().Status(file, out);
  }
  std::error_code StatusAt(kwfs::FileHandle folder, std::string_view name, bool followLinks,
                           kwfs::FileStatus& out) override {
    if (std::error_code ec = Enter("StatusAt", AtPath(folder, name))) return ec;
    return Sys().StatusAt(folder, name, followLinks, out);
  }
  std::error_code ListFolder(kwfs::FileHandle folder,
                             std::vector<kwfs::FolderEntry>& out) override {
    if (std::error_code ec = Enter("ListFolder", PathOf(folder))) return ec;
    std::error_code ec = Sys().ListFolder(folder, out);
    if (hideKinds) {
      for (kwfs::FolderEntry& entry : out) entry.kind = kwfs::FileKind::kUnknown;
    }
    return ec;
  }
  std::error_code ReadLink(std::string_view path, std::string& out) override {
    if (std::error_code ec = Enter("ReadLink", std::string(path))) return ec;
    return Sys().ReadLink(path, out);
  }
  std::error_code CheckAccess(std::string_view path, kwfs::AccessCheck check) override {
    if (std::error_code ec = Enter("CheckAccess", std::string(path))) return ec;
    return Sys().CheckAccess(path, check);
  }
  std::error_code Lock(kwfs::FileHandle file, kwfs::LockKind kind, kwfs::LockWait wait) override {
    if (std::error_code ec = Enter("Lock", PathOf(file))) return ec;
    return Sys().Lock(file, kind, wait);
  }
  std::error_code Rename(std::string_view from, std::string_view to) override {
    if (std::error_code ec = Enter("Rename", std::string(from) + " -> " + std::string(to))) {
      return ec;
    }
    return Sys().Rename(from, to);
  }
  std::error_code Unlink(std::string_view path) override {
    if (std::error_code ec = Enter("Unlink", std::string(path))) return ec;
    return Sys().Unlink(path);
  }
  std::error_code MakeFolder(std::string_view path, std::uint32_t permissions) override {
    if (std::error_code ec = Enter("MakeFolder", std::string(path))) return ec;
    return Sys().MakeFolder(path, permissions);
  }
  std::error_code SyncFolder(std::string_view path) override {
    if (std::error_code ec = Enter("SyncFolder", std::string(path))) return ec;
    return Sys().SyncFolder(path);
  }
  std::error_code Truncate(kwfs::FileHandle file, std::uint64_t size) override {
    if (std::error_code ec = Enter("Truncate", PathOf(file))) return ec;
    return Sys().Truncate(file, size);
  }
  std::error_code SetPermissions(kwfs::FileHandle file, std::uint32_t permissions) override {
    if (std::error_code ec = Enter("SetPermissions", PathOf(file))) return ec;
    return Sys().SetPermissions(file, permissions);
  }
  std::error_code SetTimes(kwfs::FileHandle file, const kwfs::FileTimeNs* lastAccess,
                           const kwfs::FileTimeNs* lastWrite) override {
    if (std::error_code ec = Enter("SetTimes", PathOf(file))) return ec;
    return Sys().SetTimes(file, lastAccess, lastWrite);
  }
  std::error_code SetCreationTime(kwfs::FileHandle file, kwfs::FileTimeNs creation) override {
    if (std::error_code ec = Enter("SetCreationTime", PathOf(file))) return ec;
    return Sys().SetCreationTime(file, creation);
  }
  std::error_code CopyRange(kwfs::FileHandle from, kwfs::FileHandle to, std::size_t count,
                            std::size_t& copied) override {
    copied = 0;
    ++copyRangeCalls;
    if (std::error_code ec = Enter("CopyRange", PathOf(to))) return ec;
    if (copyRangeError != 0) return Errno(copyRangeError);
    if (copyRangeGivesZero) return {};
    if (copyRangeLimit >= 0) {
      if (bytesCopiedInKernel >= copyRangeLimit) return Errno(ENOSPC);
      count = Smaller(count, static_cast<std::size_t>(copyRangeLimit - bytesCopiedInKernel));
    }
    std::error_code ec = Sys().CopyRange(from, to, count, copied);
    bytesCopiedInKernel += static_cast<long long>(copied);
    return ec;
  }
  // Not counted and never failed: it may run on a helper thread.
  std::error_code AdviseMemory(void* address, std::size_t length,
                               kwfs::MemoryAdvice advice) override {
    return Sys().AdviseMemory(address, length, advice);
  }

 private:
  struct Rule {
    std::string kind;
    std::string pathPart;
    int n;
    Mode mode;
    std::errc err;
    int seen;  // matching calls so far
  };

  static kwfs::FileSystem& Sys() { return kwfs::SystemFileSystem(); }
  static std::error_code Errno(int err) { return std::error_code(err, std::generic_category()); }
  static std::size_t Smaller(std::size_t a, std::size_t b) { return a < b ? a : b; }

  static bool Matches(const std::string& kind, const std::string& name) {
    if (kind == name) return true;
    return name.size() > kind.size() && name.compare(0, kind.size(), kind) == 0 &&
           name[kind.size()] == '(';
  }
  static std::string OpenKind(std::uint32_t flags) {
    if ((flags & kwfs::kOpenFolder) != 0) return "Open(folder)";
    if ((flags & kwfs::kOpenCreate) != 0) {
      return (flags & kwfs::kOpenExclusive) != 0 ? "Open(new)" : "Open(create)";
    }
    return (flags & kwfs::kOpenWrite) != 0 ? "Open(write)" : "Open(read)";
  }
  static int UsualError(const std::string& kind) {
    if (kind == "Write") return ENOSPC;
    if (kind == "Rename" || kind == "CheckAccess") return EACCES;
    return EIO;
  }

  std::string PathOf(kwfs::FileHandle file) const {
    auto it = paths_.find(file);
    return it == paths_.end() ? std::string() : it->second;
  }
  std::string AtPath(kwfs::FileHandle folder, std::string_view name) const {
    if (folder == kwfs::kCurrentFolder) return std::string(name);
    return PathOf(folder) + "/" + std::string(name);
  }

  // Counts a call; the error it must fail with, or none to forward it.
  std::error_code Enter(const std::string& kind, const std::string& path) {
    ++calls_;
    names_.push_back(kind);
    if (onCall) onCall(calls_, kind, path);
    std::error_code fault;
    if (failAt_ > 0 && (failAtMode_ == Mode::kOnce ? calls_ == failAt_ : calls_ >= failAt_)) {
      fault = Errno(UsualError(kind));
    }
    for (Rule& rule : rules_) {
      if (!Matches(rule.kind, kind)) continue;
      if (!rule.pathPart.empty() && path.find(rule.pathPart) == std::string::npos) continue;
      ++rule.seen;
      if (rule.mode == Mode::kOnce ? rule.seen == rule.n : rule.seen >= rule.n) {
        fault = std::make_error_code(rule.err);
      }
    }
    if (fault && firstFailed_.empty()) firstFailed_ = kind;
    return fault;
  }

  int calls_ = 0;
  int failAt_ = 0;
  Mode failAtMode_ = Mode::kOnce;
  std::vector<Rule> rules_;
  std::vector<std::string> names_;
  std::string firstFailed_;
  std::map<kwfs::FileHandle, std::string> paths_;
};

}  // namespace kwfstest
