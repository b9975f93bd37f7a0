// One click's registration (open the search-scope path and the provider's key with create, ten
// writes, close, destroy) on an empty store and on a store of 1,000 keys, against one bare
// crash-safe replacement of the same file, measured in the same run. Wall-clock time: flushing
// to the disk is waiting, not computing. The store lives in a fresh folder under $TMPDIR (or
// /tmp), so the figures are those of that folder's disk.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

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

// Fills the store with `keys` keys of three values each (and nothing when keys is 0).
void FillStore(int keys) {
  kwreg::RegStorePaths paths = kwreg::StorePaths(kwreg::RegRoot::kCurrentUser);
  std::filesystem::remove(paths.file);
  if (keys == 0) return;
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

void BM_Click(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  FillStore(keys);
  const std::string file = kwreg::StorePaths(kwreg::RegRoot::kCurrentUser).file;
  for (auto _ : state) {
    if (keys == 0) {
      state.PauseTiming();
      std::filesystem::remove(file);  // every click meets an empty store
      state.ResumeTiming();
    }
    Click();
  }
  state.counters["file_bytes"] = static_cast<double>(FileBytes(file).size());
}

void BM_BareReplace(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  FillStore(keys);
  Click();  // the file as a click leaves it: the same file the click replaces
  kwreg::RegStorePaths paths = kwreg::StorePaths(kwreg::RegRoot::kCurrentUser);
  const std::string bytes = FileBytes(paths.file);
  std::string why;
  for (auto _ : state) {
    if (!kwreg::ReplaceStoreFile(paths, bytes, why)) state.SkipWithError(why.c_str());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK(BM_BareReplace)
    ->Arg(0)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Click)
    ->Arg(0)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  std::string base = std::filesystem::temp_directory_path().string() + "/kwreg-bench-XXXXXX";
  std::vector<char> pattern(base.begin(), base.end());
  pattern.push_back('\0');
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  StoreFolder() = pattern.data();
  ::setenv("KWREG_HOME", StoreFolder().c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(StoreFolder(), ec);
  return 0;
}
