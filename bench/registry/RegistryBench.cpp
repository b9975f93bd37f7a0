// One click's registration (open the search-scope path and the provider's key with create, ten
// writes, close, destroy: what the program's button does) on stores of 1,000, 10,000 and
// 100,000 keys, against one bare crash-safe replacement of the same file, in the same run.
//   warm: clicks in a process that has clicked on that store before (the first click is not
//         timed);
//   cold: the first click of a fresh process (this program started again with --cold-click),
//         timed inside that process from before the click to after it, start-up not included.
// Wall-clock time: flushing to the disk is waiting, not computing. The store lives in a fresh
// folder under $TMPDIR (or /tmp), so the figures are those of that folder's disk.
//   registry_bench                    (7 repetitions, randomly interleaved, then the pairs)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/Paired.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryStore.h"

namespace {

std::string& StoreFolder() {
  static std::string folder;
  return folder;
}

void Click() {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  reg.OpenKey("SOFTWARE", true);
  reg.OpenKey("Microsoft", true);
  reg.OpenKey("Internet Explorer", true);
  reg.OpenKey("SearchScopes", true);
  if (!reg.OpenKey("{5C2B1E9A-3D4F-4A61-9E0B-7F1C2D3E4A5B}", true)) std::abort();
  reg.WriteString("DisplayName", "Daum");
  reg.WriteString("URL", "https://search.daum.net/search?w=tot&q={searchTerms}");
  reg.WriteInteger("ShowSearchSuggestions", 1);
  reg.WriteString("SuggestionsURL", "https://suggest.search.daum.net/sushi/xml?q={searchTerms}");
  reg.WriteString("OSDFileURL", "https://search.daum.net/OpenSearch.xml");
  reg.WriteString("FaviconURL", "https://search.daum.net/favicon.ico");
  reg.WriteInteger("Codepage", 65001);
  reg.WriteInteger("SortIndex", 3);
  reg.WriteString("SuggestionsURL_JSON",
                  "https://suggest.search.daum.net/sushi/json?q={searchTerms}");
  reg.WriteString("FaviconURLFallback", "https://search.daum.net/favicon.png");
  reg.CloseKey();
}

extern "C" char** environ;

// Fills the store with `keys` keys of three values each.
void FillStore(int keys) {
  kwreg::RegStorePaths paths = kwreg::StorePaths(kwreg::RegRoot::kCurrentUser);
  std::filesystem::remove(paths.file);
  kwreg::RegHive hive;
  for (int i = 0; i < keys; ++i) {
    std::string key =
        "SOFTWARE\\Vendor" + std::to_string(i % 20) + "\\Application" + std::to_string(i);
    hive.SetValue(key, kwreg::RegValue::Text("InstallPath",
                                             "C:\\Program Files\\Vendor\\App" + std::to_string(i)));
    hive.SetValue(key, kwreg::RegValue::Dword("Version", static_cast<std::uint32_t>(i)));
    hive.SetValue(key,
                  kwreg::RegValue::Text("Publisher", "Vendor number " + std::to_string(i % 20)));
  }
  std::string why;
  if (!kwreg::ReplaceStoreFile(paths, hive.Serialize("HKEY_CURRENT_USER"), why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::abort();
  }
}

std::string FileBytes(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

// Puts the store of `keys` keys in place as a click leaves it, and gives its bytes. The first
// time for a size the store is filled and clicked once; later the same bytes are put back with
// the crash-safe replacement, which is much quicker than filling it again for every repetition.
const std::string& StoreAsClicked(int keys) {
  static std::map<int, std::string> made;
  kwreg::RegStorePaths paths = kwreg::StorePaths(kwreg::RegRoot::kCurrentUser);
  auto it = made.find(keys);
  if (it == made.end()) {
    FillStore(keys);
    Click();
    it = made.emplace(keys, FileBytes(paths.file)).first;
    return it->second;
  }
  std::string why;
  if (!kwreg::ReplaceStoreFile(paths, it->second, why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::abort();
  }
  return it->second;
}

void BM_ClickWarm(benchmark::State& state) {
  const std::string& bytes = StoreAsClicked(static_cast<int>(state.range(0)));
  Click();  // not timed: this process has now met the store as it is
  for (auto _ : state) Click();
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

// The path of this program, to start it again.
std::string& Self() {
  static std::string self;
  return self;
}

// Starts this program with --cold-click and gives the seconds its one click took, or a negative
// number when it failed.
double ColdClick() {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  ::posix_spawn_file_actions_addclose(&actions, ends[0]);
  std::string self = Self();
  char flag[] = "--cold-click";
  char* argv[] = {self.data(), flag, nullptr};
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  std::string out;
  char block[256];
  ssize_t got = 0;
  while (spawned == 0 && (got = ::read(ends[0], block, sizeof block)) > 0) {
    out.append(block, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  return std::strtod(out.c_str(), nullptr);
}

void BM_ClickCold(benchmark::State& state) {
  const std::string& bytes = StoreAsClicked(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const double seconds = ColdClick();
    if (seconds < 0) {
      state.SkipWithError("the cold click failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_BareReplace(benchmark::State& state) {
  // The file as a click leaves it: the same file the click replaces.
  const std::string& bytes = StoreAsClicked(static_cast<int>(state.range(0)));
  kwreg::RegStorePaths paths = kwreg::StorePaths(kwreg::RegRoot::kCurrentUser);
  std::string why;
  for (auto _ : state) {
    if (!kwreg::ReplaceStoreFile(paths, bytes, why)) state.SkipWithError(why.c_str());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK(BM_BareReplace)
    ->ArgName("keys")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickWarm)
    ->ArgName("keys")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickCold)
    ->ArgName("keys")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The child's part of a cold click: one click, timed, the seconds printed.
int RunColdClick() {
  const auto start = std::chrono::steady_clock::now();
  Click();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.9f\n", took.count());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--cold-click") == 0) return RunColdClick();

  std::string base = std::filesystem::temp_directory_path().string() + "/kwreg-bench-XXXXXX";
  std::vector<char> pattern(base.begin(), base.end());
  pattern.push_back('\0');
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  StoreFolder() = pattern.data();
  ::setenv("KWREG_HOME", StoreFolder().c_str(), 1);
  std::error_code ec;
  Self() = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return 1;
  int result = 1;
  if (kwbench::Initialize(argc, argv)) {
    result = kwbench::RunAndCompare(
        {{"BM_ClickWarm", "BM_BareReplace"}, {"BM_ClickCold", "BM_BareReplace"}});
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(StoreFolder(), ec);
  return result;
}
