// The platform's string replace operation: a search set up once per call, the lead-byte rule
// checked only at the places it finds, and the result assembled once at its exact size.
#include "platform/text/StringReplace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/text/ByteSearch.h"
#include "platform/text/CodePage.h"

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Case-ignoring patterns up to this length are searched straight in the source (at most this many
// bytes compared per candidate, so the search stays linear); longer ones search an upper-cased
// copy exactly.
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
  explicit ExactFinder(std::string_view pattern) : searcher_(pattern.data(), pattern.size()) {}

  // The first offset at or after from where the pattern occurs in text, or kNone. The searches
  // of one replacement go through one text, from left to right.
  std::size_t Find(std::string_view text, std::size_t from) {
    if (from > text.size()) return kNone;
    const char* hit = searcher_.Find(text.data() + from, text.size() - from, hint_);
    return hit == nullptr ? kNone : static_cast<std::size_t>(hit - text.data());
  }

 private:
  using Searcher = kwtext::ByteSearcher<kwtext::SameByte>;
  Searcher searcher_;
  Searcher::Hint hint_;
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
// source or its upper-cased copy, of the same length) and a character of the source begins. Each
// is handed to take, which gives false to stop.
template <typename Finder, typename Take>
void Occurrences(std::string_view source, std::string_view hay, std::size_t patternSize,
                 Finder& finder, const std::array<bool, 256>& lead, bool all, Take&& take) {
  const bool twoByte = HasLeadBytes(lead);
  CharStartTracker starts(reinterpret_cast<const unsigned char*>(source.data()), lead);
  std::size_t pos = 0;
  for (;;) {
    const std::size_t at = finder.Find(hay, pos);
    if (at == kNone) break;
    if (twoByte && !starts.BeginsCharacter(at)) {
      pos = at + 1;
      continue;
    }
    if (!take(at)) return;
    pos = at + patternSize;
    if (!all) break;
  }
}

}  // namespace

TReplacePlan::TReplacePlan(std::string_view source, std::string_view oldPattern,
                           std::string_view newPattern, TReplaceFlags flags, std::size_t maxSize)
    : source_(source), oldSize_(oldPattern.size()), newPattern_(newPattern), size_(source.size()) {
  Search(oldPattern, flags, maxSize);
  if (size_ > maxSize) tooLarge_ = true;  // a source too long that no occurrence shortens enough
}

void TReplacePlan::Search(std::string_view oldPattern, TReplaceFlags flags, std::size_t maxSize) {
  const std::string_view source = source_;
  const std::string_view newPattern = newPattern_;
  if (oldPattern.empty() || oldPattern.size() > source.size()) return;

  // Each occurrence changes the result's size by the difference of the two patterns; the search
  // stops as soon as the result would pass maxSize, before that is ever allocated.
  const auto take = [&](std::size_t at) {
    if (newPattern.size() > oldSize_) {
      const std::size_t growth = newPattern.size() - oldSize_;
      if (growth > maxSize || size_ > maxSize - growth) {
        tooLarge_ = true;
        return false;
      }
      size_ += growth;
    } else {
      size_ -= oldSize_ - newPattern.size();
    }
    found_.push_back(at);
    return true;
  };
  const unsigned codePage = GetACP();
  const std::array<bool, 256>& lead = DBCSLeadByteTable(codePage);
  const bool all = flags.Contains(rfReplaceAll);
  if (!flags.Contains(rfIgnoreCase)) {
    ExactFinder finder(oldPattern);
    Occurrences(source, source, oldSize_, finder, lead, all, take);
    return;
  }
  const std::string upperPattern = AnsiUpperCaseEx(codePage, oldPattern);
  FoldingFinder folding(upperPattern, lead, AnsiUpperTable(codePage));
  if (folding.Usable()) {
    Occurrences(source, source, oldSize_, folding, lead, all, take);
  } else {
    const std::string upperSource = AnsiUpperCaseEx(codePage, source);
    ExactFinder finder(upperPattern);
    Occurrences(source, upperSource, oldSize_, finder, lead, all, take);
  }
}

std::string StringReplace(std::string_view source, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags) {
  const std::string none;
  const TReplacePlan plan(source, oldPattern, newPattern, flags, none.max_size());
  if (plan.TooLarge()) throw std::bad_alloc();
  std::string result;
  result.reserve(plan.Size());
  plan.ForEachPiece([&](const char* piece, std::size_t size) { result.append(piece, size); });
  return result;
}
