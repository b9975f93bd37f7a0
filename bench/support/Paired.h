// Side-by-side runs for the benchmark programs: the project's routine and its peer (the
// alternative a user would reach for) run in one process, each repetition reported, repetitions
// of all benchmarks interleaved in random order, and a closing table that pairs them.
//
//   int main(int argc, char** argv) {
//     if (!kwbench::Initialize(argc, argv)) return 1;
//     return kwbench::RunAndCompare({{"BM_ParseTKwHash", "BM_ParseStdMap"}});
//   }
//
// A pair names two benchmark functions; their runs with the same arguments ("lines:10000") are
// compared. For each side the table gives the minimum, median and maximum over the repetitions
// of the wall-clock time per iteration (the manual time where a benchmark sets it), and the ratio
// of the two medians, project over peer: below 1 the project is faster. Throughput ratios are
// the inverse.
// Not thread-safe: called once from main.
#pragma once

#include <vector>

namespace kwbench {

struct Pair {
  const char* project;  // benchmark function name of the project's routine
  const char* peer;     // benchmark function name of its peer
  // When set, only these arguments are compared (for runs whose arguments differ, such as one
  // routine at two input sizes); otherwise every argument set the two have in common.
  const char* projectArgs = nullptr;
  const char* peerArgs = nullptr;
};

// Initialises Google Benchmark with these defaults ahead of the command line, which may override
// them: --benchmark_repetitions=<repetitions> and --benchmark_enable_random_interleaving=true.
// False, after a message, when an argument is not understood.
bool Initialize(int& argc, char**& argv, int repetitions = 7);

// Runs the benchmarks the command line selects, printing every repetition on the console, then
// the table of pairs. 0, or 1 when a benchmark reported an error or nothing ran.
int RunAndCompare(const std::vector<Pair>& pairs);

}  // namespace kwbench
