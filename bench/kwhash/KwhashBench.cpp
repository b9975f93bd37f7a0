// TKwHash::Get against std::map::find, absl::btree_map::find and lower_bound on a sorted vector,
// for names of about 28 bytes that share long prefixes (registry-like paths), at 1,000, 10,000
// and 100,000 names; and Parse of a table of 10,000, 100,000 and 1,000,000 lines against
// building a std::map from the same lines, in sorted and in random order.
//   kwhash_bench                     (7 repetitions, randomly interleaved, then the pairs)
//   kwhash_bench --benchmark_filter=Parse
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "absl/container/btree_map.h"
#include "bench/support/Paired.h"
#include "kwlib/Kwhash.h"
#include "platform/base/Ascii.h"

namespace {

// n distinct names of 28 bytes: one of four 22-byte registry-like prefixes, "k" and five digits.
std::vector<std::string> makeNames(int n) {
  static const char* const kPrefixes[] = {
      "SOFTWARE\\Microsoft\\IE\\",
      "SOFTWARE\\Microsoft\\WN\\",
      "SOFTWARE\\Classes\\CLSI\\",
      "SOFTWARE\\Policies\\MSI\\",
  };
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(n));
  char name[64];
  for (int i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, "%sk%05d", kPrefixes[i % 4], i / 4);
    names.emplace_back(name);
  }
  return names;
}

std::vector<std::string> shuffled(std::vector<std::string> items, unsigned seed) {
  std::mt19937 random(seed);
  std::shuffle(items.begin(), items.end(), random);
  return items;
}

void GetTKwHash(benchmark::State& state) {
  const auto names = makeNames(static_cast<int>(state.range(0)));
  TKwHash dict(static_cast<int>(names.size()));
  for (const auto& name : names) dict.Set(name.c_str(), "value");
  const auto queries = shuffled(names, 1);
  for (auto _ : state) {
    for (const auto& q : queries) benchmark::DoNotOptimize(dict.Get(q.c_str(), false));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(queries.size()));
}

// find of every name in an ordered map of the standard library's shape.
template <class Map>
void getFromMap(benchmark::State& state) {
  const auto names = makeNames(static_cast<int>(state.range(0)));
  Map map;
  for (const auto& name : names) map.emplace(name, "value");
  const auto queries = shuffled(names, 1);
  for (auto _ : state) {
    for (const auto& q : queries) benchmark::DoNotOptimize(map.find(q));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(queries.size()));
}

void GetStdMap(benchmark::State& state) { getFromMap<std::map<std::string, std::string>>(state); }

void GetAbslBtreeMap(benchmark::State& state) {
  getFromMap<absl::btree_map<std::string, std::string>>(state);
}

void GetSortedVector(benchmark::State& state) {
  const auto names = makeNames(static_cast<int>(state.range(0)));
  std::vector<std::pair<std::string, std::string>> table;
  for (const auto& name : names) table.emplace_back(name, "value");
  std::sort(table.begin(), table.end());
  const auto queries = shuffled(names, 1);
  for (auto _ : state) {
    for (const auto& q : queries) {
      auto it = std::lower_bound(
          table.begin(), table.end(), q,
          [](const auto& entry, const std::string& key) { return entry.first < key; });
      benchmark::DoNotOptimize(it);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(queries.size()));
}

// A table of n lines "name = value", sorted by name or shuffled; made once for each shape, as the
// repetitions come back to it in random order.
const std::string& table(int n, bool sorted) {
  static std::map<std::pair<int, bool>, std::string> made;
  auto [it, added] = made.try_emplace({n, sorted});
  if (!added) return it->second;
  auto names = makeNames(n);
  if (sorted) {
    std::sort(names.begin(), names.end());
  } else {
    names = shuffled(std::move(names), 2);
  }
  std::string& text = it->second;
  for (const auto& name : names) text += name + " = http://search.example/q?s={searchTerms}\r\n";
  return text;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && kwbase::IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && kwbase::IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// range(0): 1 sorted, 0 random order; range(1): the number of lines.
void ParseTKwHash(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(1));
  const std::string& text = table(lines, state.range(0) != 0);
  for (auto _ : state) {
    TKwHash dict(2048);  // the capacity the program uses
    dict.Parse(text.c_str(), 10, 1);
    if (dict.Count() != lines) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

// The same work as Parse: split at line feeds and the first "=", trim, insert or replace.
void ParseStdMap(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(1));
  const std::string& text = table(lines, state.range(0) != 0);
  for (auto _ : state) {
    std::map<std::string, std::string> map;
    std::string_view rest = text;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      const std::size_t mask = line.find('=');
      if (mask == std::string_view::npos) continue;
      const std::string_view name = trimmed(line.substr(0, mask));
      const std::string_view value = trimmed(line.substr(mask + 1));
      if (name.empty() || value.empty()) continue;
      map.insert_or_assign(std::string(name), std::string(value));
    }
    if (map.size() != static_cast<std::size_t>(lines)) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

}  // namespace

BENCHMARK(GetTKwHash)->ArgName("names")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(GetStdMap)->ArgName("names")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(GetAbslBtreeMap)->ArgName("names")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(GetSortedVector)->ArgName("names")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(ParseTKwHash)
    ->ArgNames({"sorted", "lines"})
    ->ArgsProduct({{1, 0}, {10000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ParseStdMap)
    ->ArgNames({"sorted", "lines"})
    ->ArgsProduct({{1, 0}, {10000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (!kwbench::Initialize(argc, argv)) return 1;
  return kwbench::RunAndCompare({{"GetTKwHash", "GetStdMap"},
                                 {"GetTKwHash", "GetAbslBtreeMap"},
                                 {"GetTKwHash", "GetSortedVector"},
                                 {"ParseTKwHash", "ParseStdMap"}});
}
