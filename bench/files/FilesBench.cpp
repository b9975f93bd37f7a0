// KwFileCopy of a 1 GiB file beside cp of the same file, and ReadFileBuf of a 100 MB file beside
// two plain reads: one into a fresh buffer of the same size allocated per call, as ReadFileBuf
// allocates its own (the alternative a caller has), and one into a buffer allocated and touched
// before timing (the limit: the copy out of the page cache alone). All files are warm in the page
// cache.
//
// The files are made under /tmp (or $TMPDIR) before the benchmarks and removed after them.
//   files_bench                       (7 repetitions, randomly interleaved, then the pairs)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/support/Paired.h"
#include "kwlib/sys/Files.h"

extern char** environ;

namespace {

constexpr std::int64_t kCopySize = std::int64_t{1} << 30;  // 1 GiB
constexpr std::int64_t kReadSize = 100000000;              // 100 MB

std::string gFolder;
std::string gCopySource;
std::string gCopyDestination;
std::string gReadSource;

// Writes size pseudo-random bytes to name (one 4 MiB pattern over and over).
bool MakeFile(const std::string& name, std::int64_t size) {
  std::vector<char> block(std::size_t{4} << 20);
  std::uint32_t state = 88172645u;
  for (char& c : block) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>(state);
  }
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::int64_t left = size;
  while (left > 0) {
    std::size_t n = left < static_cast<std::int64_t>(block.size()) ? static_cast<std::size_t>(left)
                                                                   : block.size();
    ssize_t wrote = ::write(fd, block.data(), n);
    if (wrote <= 0) {
      ::close(fd);
      return false;
    }
    left -= wrote;
  }
  return ::close(fd) == 0;
}

// Reads the whole file once, so that it is in the page cache.
void Warm(const std::string& name) {
  std::vector<char> block(std::size_t{4} << 20);
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  while (::read(fd, block.data(), block.size()) > 0) {}
  ::close(fd);
}

void BM_KwFileCopy(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ::unlink(gCopyDestination.c_str());
    state.ResumeTiming();
    if (!KwFileCopy(gCopyDestination, gCopySource, fcmAlways))
      state.SkipWithError("KwFileCopy failed");
  }
  state.SetBytesProcessed(state.iterations() * kCopySize);
}

void BM_Cp(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ::unlink(gCopyDestination.c_str());
    state.ResumeTiming();
    std::string src = gCopySource;
    std::string dst = gCopyDestination;
    char cp[] = "cp";
    char* argv[] = {cp, src.data(), dst.data(), nullptr};
    pid_t child = 0;
    int status = 0;
    if (::posix_spawnp(&child, "cp", nullptr, nullptr, argv, environ) != 0 ||
        ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("cp failed");
    }
  }
  state.SetBytesProcessed(state.iterations() * kCopySize);
}

void BM_ReadFileBuf(benchmark::State& state) {
  for (auto _ : state) {
    std::int32_t length = 0;
    char* whole = ReadFileBuf(gReadSource, length);
    if (whole == nullptr || length != kReadSize) state.SkipWithError("ReadFileBuf failed");
    benchmark::DoNotOptimize(whole);
    delete[] whole;
  }
  state.SetBytesProcessed(state.iterations() * kReadSize);
}

// Reads the whole open file into buffer; the number of bytes read.
std::int64_t ReadAll(int fd, char* buffer, std::int64_t size) {
  std::int64_t have = 0;
  while (have < size) {
    ssize_t got = ::read(fd, buffer + have, static_cast<std::size_t>(size - have));
    if (got <= 0) break;
    have += got;
  }
  return have;
}

// What a caller would write instead of ReadFileBuf: open, take the size, allocate a buffer of it
// (with the same 10 spare bytes, zeroed), read, close.
void BM_ReadFreshBuffer(benchmark::State& state) {
  for (auto _ : state) {
    int fd = ::open(gReadSource.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
      if (fd >= 0) ::close(fd);
      state.SkipWithError("open failed");
      break;
    }
    const auto size = static_cast<std::int64_t>(info.st_size);
    char* whole = new (std::nothrow) char[static_cast<std::size_t>(size) + 10];
    if (whole == nullptr || ReadAll(fd, whole, size) != kReadSize)
      state.SkipWithError("read failed");
    ::close(fd);
    if (whole != nullptr) std::memset(whole + size, 0, 10);
    benchmark::DoNotOptimize(whole);
    delete[] whole;
  }
  state.SetBytesProcessed(state.iterations() * kReadSize);
}

// The limit: the same read into a buffer allocated and touched before timing.
void BM_ReadReadyBuffer(benchmark::State& state) {
  std::unique_ptr<char[]> buffer(new char[kReadSize + 10]);
  for (std::int64_t i = 0; i < kReadSize + 10; i += 4096) buffer[i] = 0;  // fault the pages in
  for (auto _ : state) {
    int fd = ::open(gReadSource.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ReadAll(fd, buffer.get(), kReadSize) != kReadSize)
      state.SkipWithError("read failed");
    if (fd >= 0) ::close(fd);
    benchmark::DoNotOptimize(buffer.get());
  }
  state.SetBytesProcessed(state.iterations() * kReadSize);
}

BENCHMARK(BM_KwFileCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_Cp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_ReadFileBuf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_ReadFreshBuffer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_ReadReadyBuffer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (!kwbench::Initialize(argc, argv)) return 1;

  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kwfiles-bench-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  gFolder = name.data();
  gCopySource = gFolder + "/copy-source.bin";
  gCopyDestination = gFolder + "/copy-destination.bin";
  gReadSource = gFolder + "/read-source.bin";

  int result = 0;
  if (MakeFile(gCopySource, kCopySize) && MakeFile(gReadSource, kReadSize)) {
    Warm(gCopySource);
    Warm(gReadSource);
    result = kwbench::RunAndCompare({{"BM_KwFileCopy", "BM_Cp"},
                                     {"BM_ReadFileBuf", "BM_ReadFreshBuffer"},
                                     {"BM_ReadFileBuf", "BM_ReadReadyBuffer"}});
  } else {
    std::perror("making the benchmark files");
    result = 1;
  }
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(gFolder, ignored);
  return result;
}
