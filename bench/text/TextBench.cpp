// Replacement throughput against absl::StrReplaceAll and a plain find-and-replace loop on a
// 1 MB English text, the in-place routines in bytes per second (szStrDelChar beside std::remove),
// and GetFileName at 1 and 2 MB (its growth: the 2 MB time over the 1 MB time).
//   text_bench                        (7 repetitions, randomly interleaved, then the pairs)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "absl/strings/str_replace.h"
#include "bench/support/Paired.h"
#include "kwlib/Kwbuf.h"
#include "kwlib/text/FileNameText.h"
#include "kwlib/text/Replace.h"
#include "platform/text/CodePage.h"

namespace {

constexpr std::size_t kMegabyte = 1 << 20;

// About 1 MB of English-like text from a fixed word list, sentences capitalised, with about
// 18,000 occurrences of "the" (whole words and inside others such as "other" and "there").
const std::string& EnglishText() {
  static const std::string text = [] {
    const std::vector<std::string> words = {
        "the",      "of",     "and",    "to",      "in",      "a",      "is",     "that",
        "for",      "it",     "as",     "was",     "with",    "be",     "by",     "on",
        "not",      "he",     "this",   "are",     "or",      "his",    "from",   "at",
        "which",    "but",    "have",   "an",      "had",     "they",   "you",    "were",
        "their",    "one",    "all",    "we",      "can",     "her",    "has",    "there",
        "been",     "if",     "more",   "when",    "will",    "would",  "who",    "so",
        "no",       "other",  "time",   "people",  "could",   "into",   "than",   "first",
        "water",    "after",  "way",    "many",    "these",   "may",    "then",   "do",
        "most",     "over",   "made",   "through", "long",    "little", "world",  "still",
        "place",    "years",  "number", "system",  "program", "search", "window", "registry",
        "provider", "button", "status", "message", "library", "buffer"};
    std::mt19937 random(2024);
    // "the" is drawn a little more often than the rest, as in real English.
    std::vector<double> weights(words.size(), 1.0);
    weights[0] = 2.8;
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::string out;
    bool sentenceStart = true;
    while (out.size() < kMegabyte) {
      std::string w = words[pick(random)];
      if (sentenceStart) w[0] = static_cast<char>(w[0] - 32);
      out += w;
      sentenceStart = random() % 12 == 0;
      out += sentenceStart ? ". " : " ";
    }
    out.resize(kMegabyte);
    return out;
  }();
  return text;
}

std::size_t CountThe(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t p = s.find("the"); p != std::string::npos; p = s.find("the", p + 3)) ++n;
  return n;
}

const char* const kLonger = "THE-LONGER";
const char* const kShorter = "t";

std::string PlainLoop(const std::string& s, const std::string& from, const std::string& to) {
  std::string out;
  std::size_t last = 0;
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, last)) {
    out.append(s, last, p - last);
    out += to;
    last = p + from.size();
  }
  out.append(s, last, std::string::npos);
  return out;
}

void SetUpText(benchmark::State& state) {
  SetACP(949);
  bIgnoreCase = state.range(1) != 0;
  state.counters["occurrences"] = static_cast<double>(CountThe(EnglishText()));
}

const char* Replacement(benchmark::State& state) { return state.range(0) ? kLonger : kShorter; }

void BM_Str_Replace(benchmark::State& state) {
  SetUpText(state);
  const std::string& text = EnglishText();
  const std::string to = Replacement(state);
  for (auto _ : state) benchmark::DoNotOptimize(Str_Replace(text, "the", to));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  bIgnoreCase = false;
}

void BM_szStr_Replace(benchmark::State& state) {
  SetUpText(state);
  const std::string& text = EnglishText();
  const char* to = Replacement(state);
  TKwBuf buffer(text);
  for (auto _ : state) {
    state.PauseTiming();
    buffer.Set(text);
    state.ResumeTiming();
    szStr_Replace(&buffer, "the", to, 1);
    benchmark::DoNotOptimize(buffer.data);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  bIgnoreCase = false;
}

void BM_AbslStrReplaceAll(benchmark::State& state) {
  const std::string& text = EnglishText();
  const std::string to = Replacement(state);
  for (auto _ : state) benchmark::DoNotOptimize(absl::StrReplaceAll(text, {{"the", to}}));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PlainLoop(benchmark::State& state) {
  const std::string& text = EnglishText();
  const std::string to = Replacement(state);
  for (auto _ : state) benchmark::DoNotOptimize(PlainLoop(text, "the", to));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// range(0): 1 replaces by the longer text, 0 by the shorter; range(1): 1 ignores case (the
// peers always compare exactly, so they run with ignoreCase 0 only).
BENCHMARK(BM_Str_Replace)->ArgsProduct({{1, 0}, {0, 1}})->ArgNames({"longer", "ignoreCase"});
BENCHMARK(BM_szStr_Replace)->ArgsProduct({{1, 0}, {0, 1}})->ArgNames({"longer", "ignoreCase"});
BENCHMARK(BM_AbslStrReplaceAll)->ArgsProduct({{1, 0}, {0}})->ArgNames({"longer", "ignoreCase"});
BENCHMARK(BM_PlainLoop)->ArgsProduct({{1, 0}, {0}})->ArgNames({"longer", "ignoreCase"});

// The in-place routines, each iteration on a fresh copy of the text (the copy is not timed).
void BM_szStr_ReplaceSmall(benchmark::State& state) {
  bIgnoreCase = state.range(0) != 0;
  const std::string& text = EnglishText();
  std::vector<char> work(text.size() + 1);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(work.data(), text.c_str(), text.size() + 1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(szStr_ReplaceSmall(work.data(), "the", "t", 1));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  bIgnoreCase = false;
}
BENCHMARK(BM_szStr_ReplaceSmall)->Arg(0)->Arg(1)->ArgName("ignoreCase");

// Deleting carriage returns from a text with CR LF line ends (one per 64 bytes), or its blanks
// (one in six), with deleteAll over a fresh copy for each iteration (the copy is not timed).
// range(0): 0 carriage returns, 1 blanks.
template <class DeleteAll>
void DeleteChars(benchmark::State& state, DeleteAll deleteAll) {
  const char target = state.range(0) == 0 ? '\r' : ' ';
  std::string text = EnglishText();
  for (std::size_t i = 62; i + 1 < text.size(); i += 64) {
    text[i] = '\r';
    text[i + 1] = '\n';
  }
  std::vector<char> work(text.size() + 1);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(work.data(), text.c_str(), text.size() + 1);
    state.ResumeTiming();
    deleteAll(work.data(), text.size(), target);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_szStrDelChar(benchmark::State& state) {
  DeleteChars(state, [](char* s, std::size_t, char c) { szStrDelChar(s, c); });
}
BENCHMARK(BM_szStrDelChar)->Arg(0)->Arg(1)->ArgName("blanks");

// The peer of szStrDelChar: std::remove over the same bytes, then the terminator.
void BM_StdRemoveChar(benchmark::State& state) {
  DeleteChars(state, [](char* s, std::size_t n, char c) { *std::remove(s, s + n, c) = '\0'; });
}
BENCHMARK(BM_StdRemoveChar)->Arg(0)->Arg(1)->ArgName("blanks");

// HTML-like text of the given size: paragraphs with markup, entities and links. With distinct
// links every anchor tag is a range text of its own.
std::string Html(std::size_t size, bool distinctLinks) {
  const std::string& words = EnglishText();
  std::string out;
  std::size_t from = 0;
  int n = 0;
  while (out.size() < size) {
    out += "<p class=\"item\">";
    out += words.substr(from % (words.size() - 200), 120);
    out += " &amp; <b>";
    out += words.substr((from + 300) % (words.size() - 200), 40);
    out += "</b> <a href=\"/page/";
    out += distinctLinks ? std::to_string(n) : std::string("x");
    out += "\">link</a>&nbsp;&quot;q&quot;</p>\r\n";
    from += 977;
    ++n;
  }
  out.resize(size);
  return out;
}

void BM_GetFileName(benchmark::State& state) {
  SetACP(949);
  const std::string html =
      Html(static_cast<std::size_t>(state.range(0)) * kMegabyte, state.range(1) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(GetFileName(html));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_GetFileName)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"MB", "distinctLinks"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!kwbench::Initialize(argc, argv)) return 1;
  return kwbench::RunAndCompare({
      {"BM_Str_Replace", "BM_AbslStrReplaceAll"},
      {"BM_Str_Replace", "BM_PlainLoop"},
      {"BM_szStr_Replace", "BM_AbslStrReplaceAll"},
      {"BM_szStr_ReplaceSmall", "BM_PlainLoop", "ignoreCase:0", "longer:0/ignoreCase:0"},
      {"BM_szStrDelChar", "BM_StdRemoveChar"},
      {"BM_GetFileName", "BM_GetFileName", "MB:2/distinctLinks:0", "MB:1/distinctLinks:0"},
      {"BM_GetFileName", "BM_GetFileName", "MB:2/distinctLinks:1", "MB:1/distinctLinks:1"},
  });
}
