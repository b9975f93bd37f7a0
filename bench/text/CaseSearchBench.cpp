// Case-insensitive search against the exact search: strstri and szStr_ReplaceSmall (case
// ignored and exact) and the library's exact searches (strstr, MemPtr) on the input that makes a
// plain search quadratic, n bytes of "a" searched for n/2 "a" and a "b"; and the same routines
// on about 1 MB of English-like text with short and long patterns, where they must stay fast.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kwlib/text/Numbers.h"
#include "kwlib/text/Replace.h"
#include "kwlib/text/Search.h"

namespace {

struct Adversarial {
  std::string text;
  std::string pattern;
};

Adversarial MakeAdversarial(std::size_t n) {
  return {std::string(n, 'a'), std::string(n / 2, 'a') + "b"};
}

// About 1 MB of words from a small list, sentences capitalised.
const std::string& EnglishText() {
  static const std::string text = [] {
    const std::vector<std::string> words = {
        "the",   "of",     "and",    "to",      "in",     "a",      "is",      "that",
        "for",   "it",     "as",     "was",     "with",   "be",     "by",      "on",
        "there", "other",  "search", "window",  "buffer", "people", "through", "little",
        "world", "number", "system", "program", "status", "message"};
    std::mt19937 random(2024);
    std::string out;
    bool sentenceStart = true;
    while (out.size() < (1u << 20)) {
      std::string w = words[random() % words.size()];
      if (sentenceStart) w[0] = static_cast<char>(w[0] - 32);
      out += w;
      sentenceStart = random() % 12 == 0;
      out += sentenceStart ? ". " : " ";
    }
    return out;
  }();
  return text;
}

// A pattern that does not occur, so the whole text is searched: short, or 24 bytes.
const char* EnglishPattern(benchmark::State& state) {
  return state.range(0) == 0 ? "thx" : "through the little worlds";
}

void BM_strstri_Adversarial(benchmark::State& state) {
  const Adversarial in = MakeAdversarial(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(strstri(in.text.c_str(), in.pattern.c_str(), 0, -1));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.text.size()));
}

void BM_strstr_Adversarial(benchmark::State& state) {
  const Adversarial in = MakeAdversarial(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(std::strstr(in.text.c_str(), in.pattern.c_str()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.text.size()));
}

void BM_MemPtr_Adversarial(benchmark::State& state) {
  const Adversarial in = MakeAdversarial(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(MemPtr(in.text.data(), static_cast<int>(in.text.size()),
                                    in.pattern.data(), static_cast<int>(in.pattern.size())));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.text.size()));
}

// range(1): 1 ignores case. Nothing is found, so the string stays as it is between iterations.
void BM_szStr_ReplaceSmall_Adversarial(benchmark::State& state) {
  Adversarial in = MakeAdversarial(static_cast<std::size_t>(state.range(0)));
  bIgnoreCase = state.range(1) != 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(szStr_ReplaceSmall(in.text.data(), in.pattern.c_str(), "", 1));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.text.size()));
  bIgnoreCase = false;
}

BENCHMARK(BM_strstri_Adversarial)
    ->RangeMultiplier(4)
    ->Range(10000, 160000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_strstr_Adversarial)
    ->RangeMultiplier(4)
    ->Range(10000, 160000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemPtr_Adversarial)
    ->RangeMultiplier(4)
    ->Range(10000, 160000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_szStr_ReplaceSmall_Adversarial)
    ->ArgsProduct({{10000, 40000, 160000}, {1, 0}})
    ->ArgNames({"n", "ignoreCase"})
    ->Unit(benchmark::kMicrosecond);

// range(0): 0 the short pattern, 1 the long one.
void BM_strstri_English(benchmark::State& state) {
  const std::string& text = EnglishText();
  const char* pattern = EnglishPattern(state);
  for (auto _ : state) benchmark::DoNotOptimize(strstri(text.c_str(), pattern, 0, -1));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_strstr_English(benchmark::State& state) {
  const std::string& text = EnglishText();
  const char* pattern = EnglishPattern(state);
  for (auto _ : state) benchmark::DoNotOptimize(std::strstr(text.c_str(), pattern));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_MemPtr_English(benchmark::State& state) {
  const std::string& text = EnglishText();
  const char* pattern = EnglishPattern(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MemPtr(text.data(), static_cast<int>(text.size()), pattern, -1));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_strstri_English)->Arg(0)->Arg(1)->ArgName("long");
BENCHMARK(BM_strstr_English)->Arg(0)->Arg(1)->ArgName("long");
BENCHMARK(BM_MemPtr_English)->Arg(0)->Arg(1)->ArgName("long");

}  // namespace

BENCHMARK_MAIN();
