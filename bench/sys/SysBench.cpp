// _FindFileFunc over a tree of 100,000 files beside `find DIR -type f` in the same run, and
// SortStringList of 100,000 texts beside std::stable_sort of the same texts with the same
// comparison (SortStringCompare).
//
// The tree is made under /tmp (or $TMPDIR) before the benchmarks (100 folders of 1,000 empty
// files, in ten groups) and removed after them; it is warm in the cache for both listings.
//   sys_bench                         (7 repetitions, randomly interleaved, then the pairs)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Paired.h"
#include "kwlib/sys/Folders.h"
#include "platform/text/StringList.h"

// Times two pairs of routines: a directory listing against an external process, and a string list
// sort against the standard one. main builds the tree first and removes it last; in between, the
// shared runner executes the registered benchmarks in interleaved order. The two listing
// benchmarks meet only through gTree, which has to be filled before they run, and each compares
// its count with the product of the tree constants. The two sort benchmarks draw on one list of
// texts built on first use and sort a fresh copy in each iteration.
extern char** environ;

namespace {

constexpr int kGroups = 10;
constexpr int kFoldersPerGroup = 10;
constexpr int kFilesPerFolder = 1000;  // 100,000 files in all
constexpr std::size_t kSortItems = 100000;

// Stays empty until mkdtemp has succeeded, which is how main knows whether a half-made tree needs
// removing.
std::string gTree;

bool MakeTree() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kwsys-bench-XXXXXX";
  // mkdtemp overwrites the six X's in place, so it needs a writable buffer with its own
  // terminating null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) return false;
  gTree = name.data();
  char file[64];
  for (int g = 0; g < kGroups; ++g) {
    for (int f = 0; f < kFoldersPerGroup; ++f) {
      std::string folder = gTree + "/group-" + std::to_string(g) + "/folder-" + std::to_string(f);
      std::error_code error;
      std::filesystem::create_directories(folder, error);
      if (error) return false;
      for (int i = 0; i < kFilesPerFolder; ++i) {
        std::snprintf(file, sizeof file, "/file-%05d.dat", i);
        // The name buffer begins with a slash, so plain concatenation gives the path: i = 7 yields
        // folder + "/file-00007.dat".
        int fd = ::open((folder + file).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        ::close(fd);
      }
    }
  }
  return true;
}

// Runs find over the tree and reads all it prints; the number of lines.
std::size_t RunFind() {
  int ends[2];
  // Close-on-exec keeps both original pipe ends out of find; the copy that dup2 puts on descriptor
  // 1 does not inherit the flag and survives.
  if (::pipe2(ends, O_CLOEXEC) != 0) return 0;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  std::string tree = gTree;
  char find[] = "find";
  char type[] = "-type";
  char f[] = "f";
  char* argv[] = {find, tree.data(), type, f, nullptr};
  pid_t pid = -1;
  int err = ::posix_spawnp(&pid, "find", &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  std::size_t lines = 0;
  if (err == 0) {
    std::vector<char> block(1 << 16);
    std::string output;
    // End of file arrives only once every write end is closed, hence the parent's close before
    // this loop. An interrupted read is retried.
    for (;;) {
      ssize_t got = ::read(ends[0], block.data(), block.size());
      if (got > 0)
        output.append(block.data(), static_cast<std::size_t>(got));
      else if (got == 0 || errno != EINTR)
        break;
    }
    lines = static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n'));
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  ::close(ends[0]);
  return lines;
}

void BM_FindFileFunc(benchmark::State& state) {
  for (auto _ : state) {
    TStringList list;
    _FindFileFunc(&list, gTree);
    if (list.Count() != kGroups * kFoldersPerGroup * kFilesPerFolder)
      state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_FindFileFunc)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindCommand(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t lines = RunFind();
    if (lines != static_cast<std::size_t>(kGroups * kFoldersPerGroup * kFilesPerFolder))
      state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(lines);
  }
}
// The work happens in a child process, so this process's CPU time would miss it; wall-clock time
// governs the run.
BENCHMARK(BM_FindCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100,000 texts of 4 to 24 letters, digits and punctuation in mixed case, many sharing a prefix.
const std::vector<std::string>& SortTexts() {
  // The fixed seed gives both sorts the same input. The benchmarks call this before their loops,
  // so building it is not timed.
  static const std::vector<std::string> texts = [] {
    std::mt19937 random(1234);
    const std::string alphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-. ";
    const std::vector<std::string> prefixes = {"", "report-", "Report-", "IMG_", "img_", "data/"};
    std::vector<std::string> out;
    out.reserve(kSortItems);
    for (std::size_t i = 0; i < kSortItems; ++i) {
      std::string text = prefixes[random() % prefixes.size()];
      // random() % 21 is 0 to 20, so 4 to 24 characters follow the prefix: a "report-" text has 11
      // to 31.
      for (std::size_t k = 4 + random() % 21; k > 0; --k)
        text += alphabet[random() % alphabet.size()];
      out.push_back(std::move(text));
    }
    return out;
  }();
  return texts;
}

void BM_SortStringList(benchmark::State& state) {
  const std::vector<std::string>& texts = SortTexts();
  const auto order = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    // Sorting is in place, so each iteration needs an unsorted list; filling it is kept off the
    // clock.
    state.PauseTiming();
    TStringList list;
    for (const std::string& t : texts) list.Add(t);
    state.ResumeTiming();
    SortStringList(&list, order);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_SortStringList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StableSortStrings(benchmark::State& state) {
  const std::vector<std::string>& texts = SortTexts();
  // Argument 0 means ascending here, and runs are paired by equal arguments, so both sorts must
  // read it alike.
  const bool ascending = state.range(0) == 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> items = texts;
    state.ResumeTiming();
    if (ascending) {
      std::stable_sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        return SortStringCompare(a, b) < 0;
      });
    } else {
      // Swapping the comparison's sign, rather than reversing an ascending result, keeps equal
      // texts in their original order.
      std::stable_sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        return SortStringCompare(a, b) > 0;
      });
    }
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(BM_StableSortStrings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Arguments are checked before anything is created, so a rejected command line leaves no tree
  // behind.
  if (!kwbench::Initialize(argc, argv)) return 1;
  if (!MakeTree()) {
    std::fprintf(stderr, "sys_bench: cannot make the tree under the temporary folder\n");
    if (!gTree.empty()) std::filesystem::remove_all(gTree);
    return 1;
  }
  const int result = kwbench::RunAndCompare(
      {{"BM_FindFileFunc", "BM_FindCommand"}, {"BM_SortStringList", "BM_StableSortStrings"}});
  benchmark::Shutdown();
  // With an error code the removal does not throw on a file system error, and the benchmark result
  // is still returned.
  std::error_code ignored;
  std::filesystem::remove_all(gTree, ignored);
  return result;
}
