// The platform's string replace operation: a search set up once per call, the lead-byte rule
// checked only at the places it finds, and the result assembled once at its exact size.
#include "platform/text/StringReplace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/text/CodePage.h"

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Patterns up to this length are searched by their first byte and compared in place (at most
// this many bytes per candidate, so the search stays linear); longer ones use memmem, whose
// set-up is then small beside the pattern.
constexpr std::size_t kShortPattern = 8;

// Tells whether offsets of a text begin a character. Offsets must be asked in increasing order:
// the tracker remembers the last offset known to begin a character and never looks before it,
// so all questions together read each byte at most twice.
class CharStartTracker {
 public:
  CharStartTracker(const unsigned char* text, const std::array<bool, 256>& lead)
      : text_(text), lead_(lead) {}

  bool BeginsCharacter(std::size_t offset) {
    // The byte after a byte that is not a lead byte always begins a character (that byte was a
    // character of its own or a second byte). So count the lead bytes right before the offset,
    // back to such a byte or to the last known start: an even count means a character starts here.
    std::size_t q = offset;
    while (q > known_ && lead_[text_[q - 1]]) --q;
    const bool begins = (offset - q) % 2 == 0;
    known_ = begins ? offset : offset + 1;
    return begins;
  }

 private:
  const unsigned char* text_;
  const std::array<bool, 256>& lead_;
  std::size_t known_ = 0;
};

// Exact search for one pattern, set up once for all the searches of one replacement.
class ExactFinder {
 public:
  explicit ExactFinder(std::string_view pattern) : pattern_(pattern) {}

  // The first offset at or after from where the pattern occurs in text, or kNone.
  std::size_t Find(std::string_view text, std::size_t from) {
    const std::size_t m = pattern_.size();
    if (from > text.size() || text.size() - from < m) return kNone;
    const char* base = text.data();
    if (m > kShortPattern) {
      const void* hit = memmem(base + from, text.size() - from, pattern_.data(), m);
      return hit == nullptr ? kNone
                            : static_cast<std::size_t>(static_cast<const char*>(hit) - base);
    }
    const char first = pattern_[0];
    const char last = pattern_[m - 1];
    const std::size_t lastStart = text.size() - m;  // the last offset where the pattern fits
    std::size_t i = from;
    while (i <= lastStart) {
      const void* hit = std::memchr(base + i, first, lastStart - i + 1);
      if (hit == nullptr) break;
      i = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
      if (base[i + m - 1] == last && std::memcmp(base + i + 1, pattern_.data() + 1, m - 1) == 0) {
        return i;
      }
      ++i;
    }
    return kNone;
  }

 private:
  std::string_view pattern_;
};

// Case-ignoring search for a short pattern straight in the source, without an upper-cased copy of
// it: candidates are the places of the byte values that upper-case to the pattern's first byte
// (at most two), each found with memchr; a candidate matches when the source's bytes there,
// upper-cased as AnsiUpperCase does from a character start, equal the upper-cased pattern. That
// is exactly the comparison over upper-cased copies wherever a character starts, and the caller
// takes no other place.
class FoldingFinder {
 public:
  FoldingFinder(std::string_view upperPattern, const std::array<bool, 256>& lead,
                const std::array<unsigned char, 256>& up)
      : pattern_(reinterpret_cast<const unsigned char*>(upperPattern.data())),
        size_(upperPattern.size()),
        lead_(lead),
        up_(up) {
    const unsigned char first = pattern_[0];
    for (unsigned b = 0; b < 256; ++b) {
      const bool matches = lead_[b] ? b == first : up_[b] == first;
      if (!matches) continue;
      if (forms_ == 2) {
        forms_ = 3;  // more than two: not for this finder
        break;
      }
      form_[forms_++] = static_cast<char>(b);
    }
  }

  // Short patterns whose first byte has one or two forms.
  bool Usable() const { return size_ <= kShortPattern && forms_ >= 1 && forms_ <= 2; }

  std::size_t Find(std::string_view text, std::size_t from) {
    if (from > text.size() || text.size() - from < size_) return kNone;
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t lastStart = text.size() - size_;
    for (;;) {
      std::size_t candidate = kNone;
      for (int k = 0; k < forms_; ++k) {
        if (!known_[k] || (next_[k] != kNone && next_[k] < from)) {
          const void* hit = std::memchr(base + from, form_[k], lastStart - from + 1);
          next_[k] = hit == nullptr
                         ? kNone
                         : static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - base);
          known_[k] = true;
        }
        candidate = std::min(candidate, next_[k]);
      }
      if (candidate == kNone || candidate > lastStart) return kNone;
      if (MatchesAt(base + candidate)) return candidate;
      from = candidate + 1;
      if (from > lastStart) return kNone;
    }
  }

 private:
  bool MatchesAt(const unsigned char* s) const {
    std::size_t k = 0;
    while (k < size_) {
      const unsigned char b = s[k];
      if (lead_[b]) {
        // A two-byte character is compared as it is, both bytes.
        if (b != pattern_[k] || (k + 1 < size_ && s[k + 1] != pattern_[k + 1])) return false;
        k += 2;
      } else {
        if (up_[b] != pattern_[k]) return false;
        ++k;
      }
    }
    return true;
  }

  const unsigned char* pattern_;
  std::size_t size_;
  const std::array<bool, 256>& lead_;
  const std::array<unsigned char, 256>& up_;
  char form_[2] = {};
  int forms_ = 0;
  std::size_t next_[2] = {kNone, kNone};
  bool known_[2] = {false, false};
};

bool HasLeadBytes(const std::array<bool, 256>& lead) {
  return std::any_of(lead.begin(), lead.end(), [](bool b) { return b; });
}

// The occurrences in the source, in order: places where finder finds the pattern in hay (the
// source or its upper-cased copy, of the same length) and a character of the source begins.
template <typename Finder>
std::vector<std::size_t> Occurrences(std::string_view source, std::string_view hay,
                                     std::size_t patternSize, Finder& finder,
                                     const std::array<bool, 256>& lead, bool all) {
  const bool twoByte = HasLeadBytes(lead);
  CharStartTracker starts(reinterpret_cast<const unsigned char*>(source.data()), lead);
  std::vector<std::size_t> found;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t at = finder.Find(hay, pos);
    if (at == kNone) break;
    if (twoByte && !starts.BeginsCharacter(at)) {
      pos = at + 1;
      continue;
    }
    found.push_back(at);
    pos = at + patternSize;
    if (!all) break;
  }
  return found;
}

}  // namespace

std::string StringReplace(std::string_view source, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags) {
  if (oldPattern.empty() || oldPattern.size() > source.size()) return std::string(source);

  const unsigned codePage = GetACP();
  const std::array<bool, 256>& lead = DBCSLeadByteTable(codePage);
  const bool all = flags.Contains(rfReplaceAll);
  std::vector<std::size_t> found;
  if (!flags.Contains(rfIgnoreCase)) {
    ExactFinder finder(oldPattern);
    found = Occurrences(source, source, oldPattern.size(), finder, lead, all);
  } else {
    const std::string upperPattern = AnsiUpperCaseEx(codePage, oldPattern);
    FoldingFinder folding(upperPattern, lead, AnsiUpperTable(codePage));
    if (folding.Usable()) {
      found = Occurrences(source, source, oldPattern.size(), folding, lead, all);
    } else {
      const std::string upperSource = AnsiUpperCaseEx(codePage, source);
      ExactFinder finder(upperPattern);
      found = Occurrences(source, upperSource, oldPattern.size(), finder, lead, all);
    }
  }
  if (found.empty()) return std::string(source);

  const std::size_t size =
      source.size() - found.size() * oldPattern.size() + found.size() * newPattern.size();
  std::string result;
  result.reserve(size);
  std::size_t copied = 0;
  for (std::size_t at : found) {
    result.append(source.data() + copied, at - copied);
    result.append(newPattern);
    copied = at + oldPattern.size();
  }
  result.append(source.data() + copied, source.size() - copied);
  return result;
}
