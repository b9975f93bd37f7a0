// StringReplace: the platform's string replace operation, with its flags rfReplaceAll and
// rfIgnoreCase, aware of the two-byte characters of the current ANSI code page; and TReplacePlan,
// the same replacement worked out before its result is made.
//
//   StringReplace("a-b-c", "-", "+", rfReplaceAll);                  // "a+b+c"
//   StringReplace("a-b-c", "-", "+", TReplaceFlags());               // "a+b-c"
//   StringReplace("ABC abc", "abc", "x", rfReplaceAll | rfIgnoreCase);  // "x x"
//
// Texts are counted byte strings: zero bytes and bytes above 127 are ordinary bytes.
// Errors: nothing raises except std::bad_alloc when the result cannot be allocated (or would
// pass the longest text there can be).
// Thread safety: keeps no state; safe from any thread (the code page is read once per call).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum TReplaceFlag : unsigned {
  rfReplaceAll = 1u << 0,  // every occurrence, not only the first
  rfIgnoreCase = 1u << 1,  // compare upper-cased copies
};

// A set of TReplaceFlag values; the empty set replaces the first occurrence, comparing exactly.
class TReplaceFlags {
 public:
  constexpr TReplaceFlags() = default;
  constexpr TReplaceFlags(TReplaceFlag flag) : bits_(flag) {}  // NOLINT: a flag is a set of one

  constexpr bool Contains(TReplaceFlag flag) const { return (bits_ & flag) != 0; }
  // Adds a flag, in the platform's set notation: TReplaceFlags() << rfReplaceAll.
  constexpr TReplaceFlags& operator<<(TReplaceFlag flag) {
    bits_ |= flag;
    return *this;
  }
  constexpr TReplaceFlags operator|(TReplaceFlags other) const {
    TReplaceFlags both;
    both.bits_ = bits_ | other.bits_;
    return both;
  }
  constexpr bool operator==(const TReplaceFlags&) const = default;

 private:
  unsigned bits_ = 0;
};

constexpr TReplaceFlags operator|(TReplaceFlag a, TReplaceFlag b) {
  return TReplaceFlags(a) | TReplaceFlags(b);
}

// Replaces the first occurrence of oldPattern in source by newPattern, or every occurrence with
// rfReplaceAll. Scanning goes left to right over the source. An occurrence is a place where the
// bytes equal the pattern and that does not begin on the second byte of a two-byte character (a
// lead byte of the current code page and the byte after it, whatever that byte is, counted from
// the start of the source); an occurrence may end on a lead byte. Occurrences never overlap and
// the replacement is never searched again. With rfIgnoreCase the search runs over upper-cased
// copies of the source and the pattern (AnsiUpperCase, so trail bytes are never changed) while
// the result is copied from the source, so whatever is not replaced keeps its case. An empty
// source gives an empty text; an empty pattern gives the source unchanged. Runs in time linear in
// the source (plus the output).
std::string StringReplace(std::string_view source, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags);

// One replacement worked out before its result is made: the occurrences StringReplace replaces
// and the result's size, so that a caller can make its own storage and refuse a result it cannot
// hold before anything is allocated for it.
//
//   TReplacePlan plan(content, "a", "bb", rfReplaceAll, kMostBytes);
//   if (plan.TooLarge()) throw std::bad_alloc();
//   plan.ForEachPiece([&](const char* p, std::size_t n) { std::memcpy(out, p, n); out += n; });
//
// The plan refers to source and newPattern, which must outlive it. Errors: std::bad_alloc when
// the occurrences cannot be recorded. Thread-compatible.
class TReplacePlan {
 public:
  // Finds the occurrences as StringReplace does. When the result would be longer than maxSize the
  // search stops there and TooLarge() is true.
  TReplacePlan(std::string_view source, std::string_view oldPattern, std::string_view newPattern,
               TReplaceFlags flags, std::size_t maxSize);

  bool TooLarge() const { return tooLarge_; }
  // At least one occurrence is replaced.
  bool Changes() const { return !found_.empty(); }
  // The result's length in bytes (not meaningful when TooLarge()).
  std::size_t Size() const { return size_; }
  // Hands the result over in order, piece(const char* data, std::size_t size) for each non-empty
  // piece: the source itself when nothing is replaced. Not for a plan that is TooLarge().
  template <class Piece>
  void ForEachPiece(Piece&& piece) const {
    std::size_t copied = 0;
    for (std::size_t at : found_) {
      if (at > copied) piece(source_.data() + copied, at - copied);
      if (!newPattern_.empty()) piece(newPattern_.data(), newPattern_.size());
      copied = at + oldSize_;
    }
    if (source_.size() > copied) piece(source_.data() + copied, source_.size() - copied);
  }

 private:
  // Records the occurrences, stopping once a growing result passes maxSize.
  void Search(std::string_view oldPattern, TReplaceFlags flags, std::size_t maxSize);

  std::string_view source_;
  std::size_t oldSize_;
  std::string_view newPattern_;
  std::size_t size_;
  bool tooLarge_ = false;
  std::vector<std::size_t> found_;  // offsets of the occurrences in source, in order
};
