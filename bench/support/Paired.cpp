// Side-by-side runs: default flags, a console reporter that keeps every repetition's time, and
// the closing table of pairs.
#include "bench/support/Paired.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kwbench {
namespace {

// Seconds per iteration of every repetition, by function name and then by arguments; the
// arguments in the order they were registered.
struct Samples {
  std::map<std::int64_t, std::string> argOrder;  // by the instance's index in its family
  std::map<std::string, std::vector<double>> byArgs;
};

// The console's options as the library's own reporter takes them from the command line, which
// it does not do for a reporter handed to it: colour only on a terminal and unless
// --benchmark_color=false; counters in columns with --benchmark_counters_tabular=true.
benchmark::ConsoleReporter::OutputOptions gOptions = benchmark::ConsoleReporter::OO_None;

class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  KeepingReporter() : ConsoleReporter(gOptions) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        failed_ = true;
        continue;
      }
      if (run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
      Samples& s = samples_[run.run_name.function_name];
      s.argOrder.emplace(run.per_family_instance_index, run.run_name.args);
      s.byArgs[run.run_name.args].push_back(run.real_accumulated_time /
                                            static_cast<double>(run.iterations));
    }
    ConsoleReporter::ReportRuns(runs);
  }

  bool Failed() const { return failed_; }
  bool Empty() const { return samples_.empty(); }
  const Samples* Find(const std::string& name) const {
    auto it = samples_.find(name);
    return it == samples_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Samples> samples_;
  bool failed_ = false;
};

struct Spread {
  double min;
  double median;
  double max;
};

Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {v.front(), median, v.back()};
}

// A time in the unit that suits it, e.g. "12.3 ms".
std::string Time(double seconds) {
  static const std::pair<double, const char*> kUnits[] = {
      {1.0, "s"}, {1e-3, "ms"}, {1e-6, "us"}, {1e-9, "ns"}};
  for (const auto& [scale, unit] : kUnits) {
    if (seconds >= scale || scale == 1e-9) {
      char text[32];
      std::snprintf(text, sizeof text, "%.4g %s", seconds / scale, unit);
      return text;
    }
  }
  return "";
}

std::string SpreadText(const Spread& s) {
  return Time(s.min) + " / " + Time(s.median) + " / " + Time(s.max);
}

}  // namespace

bool Initialize(int& argc, char**& argv, int repetitions) {
  // Kept for the life of the program: the library keeps pointers into the arguments.
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  texts.clear();
  texts.emplace_back(argc > 0 ? argv[0] : "benchmark");
  texts.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
  texts.emplace_back("--benchmark_enable_random_interleaving=true");
  for (int i = 1; i < argc; ++i) texts.emplace_back(argv[i]);
  bool color = ::isatty(STDOUT_FILENO) != 0;
  bool tabular = false;
  for (const std::string& t : texts) {
    if (t.rfind("--benchmark_color=", 0) == 0) color = t != "--benchmark_color=false";
    if (t.rfind("--benchmark_counters_tabular=", 0) == 0) {
      tabular = t == "--benchmark_counters_tabular=true";
    }
  }
  int options = benchmark::ConsoleReporter::OO_None;
  if (color) options |= benchmark::ConsoleReporter::OO_Color;
  if (tabular) options |= benchmark::ConsoleReporter::OO_Tabular;
  gOptions = static_cast<benchmark::ConsoleReporter::OutputOptions>(options);
  pointers.clear();
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  argc = static_cast<int>(texts.size());
  argv = pointers.data();
  benchmark::Initialize(&argc, argv);
  return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

int RunAndCompare(const std::vector<Pair>& pairs) {
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::FILE* out = stdout;
  std::fflush(out);
  std::fprintf(out,
               "\nPairs: wall-clock time per iteration over the repetitions, min / median / max;"
               "\nratio = project median / peer median (below 1: the project is faster).\n");
  for (const Pair& pair : pairs) {
    const Samples* project = reporter.Find(pair.project);
    const Samples* peer = reporter.Find(pair.peer);
    if (project == nullptr || peer == nullptr) continue;  // not selected by the filter
    for (const auto& [index, args] : project->argOrder) {
      if (pair.projectArgs != nullptr && args != pair.projectArgs) continue;
      const std::string peerArgs = pair.peerArgs != nullptr ? pair.peerArgs : args;
      auto other = peer->byArgs.find(peerArgs);
      if (other == peer->byArgs.end()) continue;
      const std::vector<double>& mine = project->byArgs.at(args);
      const Spread a = SpreadOf(mine);
      const Spread b = SpreadOf(other->second);
      const std::string label = peerArgs == args ? args : args + " vs " + peerArgs;
      std::fprintf(out, "%s vs %s%s%s: %s  vs  %s  ratio %.3f  (%zu and %zu repetitions)\n",
                   pair.project, pair.peer, label.empty() ? "" : " ", label.c_str(),
                   SpreadText(a).c_str(), SpreadText(b).c_str(), a.median / b.median, mine.size(),
                   other->second.size());
    }
  }
  std::fflush(out);
  return reporter.Failed() || reporter.Empty() ? 1 : 0;
}

}  // namespace kwbench
