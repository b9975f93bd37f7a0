// Byte search in counted memory, written portably (memmem and memrchr are GNU extensions that
// Windows lacks): the first place of a byte pattern in a block, comparing bytes exactly or
// through a byte folding, in time linear in the block and the pattern; and the last place of one
// byte value.
//
//   const char* hit = kwtext::FindBytes(text, size, "needle", 6);     // as memmem
//   const char* gt = kwtext::FindLastByte(text, size, '>');             // as memrchr
//   kwtext::ByteSearcher<MyFold> search(pattern, m);                    // set up once,
//   for (const char* p = search.Find(text, size); p != nullptr; ...)    // then search often
//
// Zero bytes and bytes above 127 are ordinary bytes everywhere. An empty pattern is found at the
// start of the block (also of an empty one); a pattern longer than the block is not found.
// Null results mean "not found". Errors: none; nothing allocates.
// Thread safety: the functions keep no state; a ByteSearcher is immutable after construction and
// may be shared between threads.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kwtext {

// Eight bytes at a time: a word read from memory holds eight bytes; a flag is bit 7 of a byte.
namespace words {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

// The eight bytes at p (any alignment).
inline std::uint64_t Load(const void* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Flags exactly the bytes of word that equal the matching byte of pattern (no carry crosses a
// byte, so no flag is false). kOnes * b as pattern flags the bytes equal to b.
constexpr std::uint64_t EqualBytes(std::uint64_t word, std::uint64_t pattern) {
  constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  const std::uint64_t x = word ^ pattern;
  return ~(((x & kLow7) + kLow7) | x) & (kOnes * 0x80);
}

// Whether any byte of word equals the matching byte of pattern: the cheaper test where only
// that is asked (its flags above the first equal byte may be false, its answer is exact).
constexpr bool AnyEqualByte(std::uint64_t word, std::uint64_t pattern) {
  const std::uint64_t x = word ^ pattern;
  return ((x - kOnes) & ~x & (kOnes * 0x80)) != 0;
}

// The offset, 0 to 7 in memory order, of the first or the last flagged byte; flags not 0.
inline int FirstFlagged(std::uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(flags) / 8;
  } else {
    return std::countl_zero(flags) / 8;
  }
}
inline int LastFlagged(std::uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little) {
    return 7 - std::countl_zero(flags) / 8;
  } else {
    return 7 - std::countr_zero(flags) / 8;
  }
}

// The flag of the byte at offset i (0 to 7, in memory order).
constexpr std::uint64_t FlagAt(std::size_t i) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::uint64_t{0x80} << (8 * i);
  } else {
    return std::uint64_t{0x80} << (8 * (7 - i));
  }
}

}  // namespace words

// The folding of an exact search: every byte stands for itself.
struct SameByte {
  static constexpr unsigned char Fold(unsigned char c) { return c; }
};

// Searches one pattern, set up once for any number of searches. Fold is a type with a static
// constexpr `unsigned char Fold(unsigned char)`: two bytes match when their folds are equal.
// The pattern is not copied: it must outlive the searcher. Candidates by memchr or by the first
// and last bytes, then the two-way algorithm where they do not pay; the work stays linear in the
// text plus the pattern whatever the text (docs/byte-search.md).
template <class Fold>
class ByteSearcher {
 public:
  ByteSearcher(const char* pattern, std::size_t size)
      : pattern_(reinterpret_cast<const unsigned char*>(pattern)), size_(size) {
    if (size_ == 0) return;
    first_ = FormsOf(pattern_[0]);
    if (size_ >= 2) {
      last_ = FormsOf(pattern_[size_ - 1]);
      SetUpTwoWay();
    }
  }

  // Remembers, over a walk of many searches through one text, the way of finding candidates that
  // suited the text so far, so that each search does not learn it anew. Owned by the caller;
  // a fresh one for each walk.
  struct Hint {
    int way = 0;  // 0: memchr of the first byte, 1: the first and last bytes, 2: two-way alone
  };

  // The first place in the size bytes at text where the pattern matches, or null.
  const char* Find(const char* text, std::size_t size) const {
    Hint hint;
    return Find(text, size, hint);
  }

  // The same, as one search of a walk that passes the same hint to each of its searches.
  const char* Find(const char* text, std::size_t size, Hint& hint) const {
    if (size_ == 0) return text;
    if (text == nullptr || size < size_) return nullptr;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    Scan scan{t, size, size - size_};
    // memchr for a first byte of one form (and for a one-byte pattern), the first and last bytes
    // for the others; each hands over to the next way where it does not pay.
    if (hint.way == 0 && first_.count > 0 && (first_.count == 1 || size_ == 1)) {
      if (ByFirstByte(scan)) return text + scan.from;
      if (scan.from > scan.lastStart) return nullptr;
      hint.way = 1;
    }
    if (hint.way <= 1 && size_ >= 2 && first_.count > 0 && last_.count > 0) {
      if (ByFirstAndLastBytes(scan)) return text + scan.from;
      if (scan.from > scan.lastStart) return nullptr;
      hint.way = 2;
    }
    const std::size_t at = size_ == 1 ? ByteByByte(t, scan.lastStart, scan.from)
                                      : TwoWay(t, scan.lastStart, scan.from);
    return at == kNone ? nullptr : text + at;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // The checks of candidates may cost this many bytes beyond the bytes they passed.
  static constexpr std::size_t kCheckSlack = 256;
  // First bytes closer than this on average are too frequent for memchr.
  static constexpr std::size_t kWideGap = 32;
  // Candidates are dense when fewer bytes than this many two-way skips lie between them.
  static constexpr std::size_t kDenseSkips = 6;
  static constexpr std::size_t kMaxSkip = 255;
  static constexpr std::uint64_t kOnes = words::kOnes;

  // The byte values with one fold: one or two of them, or more (count 0: no quick way).
  struct Forms {
    unsigned char form[2] = {0, 0};
    int count = 0;
    // Two forms that differ in one bit (a letter's two cases) are one test: the bytes that equal
    // value once that bit is set. Any other second form is tested on its own.
    std::uint64_t set = 0;
    std::uint64_t value = 0;
    std::uint64_t other = 0;
    bool hasOther = false;

    void Prepare() {
      value = kOnes * form[0];
      if (count != 2) return;
      const unsigned diff = static_cast<unsigned>(form[0] ^ form[1]);
      if (std::has_single_bit(diff)) {
        set = kOnes * diff;
        value = kOnes * static_cast<unsigned char>(form[0] | diff);
      } else {
        other = kOnes * form[1];
        hasOther = true;
      }
    }
    // Bit 7 set in the bytes of word that are one of the forms.
    std::uint64_t In(std::uint64_t word) const {
      std::uint64_t flags = words::EqualBytes(word | set, value);
      if (hasOther) flags |= words::EqualBytes(word, other);
      return flags;
    }
  };

  // Where a search stands: the text, the last place the pattern fits, the next place to try,
  // and what its checks cost so far.
  struct Scan {
    const unsigned char* t;
    std::size_t size;
    std::size_t lastStart;
    std::size_t from = 0;
    std::size_t cost = 0;
  };

  static unsigned char F(unsigned char c) { return Fold::Fold(c); }
  static std::size_t PairHash(unsigned char a, unsigned char b) {
    return (static_cast<std::size_t>(a) << 4 ^ b) & 0xFF;
  }
  static Forms FormsOf(unsigned char byte) {
    Forms forms;
    const unsigned char folded = F(byte);
    if constexpr (std::is_same_v<Fold, SameByte>) {
      forms.form[forms.count++] = folded;
    } else {
      for (unsigned b = 0; b < 256; ++b) {
        if (F(static_cast<unsigned char>(b)) != folded) continue;
        if (forms.count == 2) return Forms{};
        forms.form[forms.count++] = static_cast<unsigned char>(b);
      }
    }
    forms.Prepare();
    return forms;
  }

  // Checks the candidate at, whose first byte is known to match: true leaves scan.from there.
  bool Matches(Scan& scan, std::size_t at) const {
    std::size_t k = 1;
    while (k < size_ && F(scan.t[at + k]) == F(pattern_[k])) ++k;
    scan.cost += k;
    if (k == size_) {
      scan.from = at;
      return true;
    }
    scan.from = at + 1;
    return false;
  }

  bool TooCostly(const Scan& scan) const { return scan.cost > scan.from + kCheckSlack; }

  // Candidates by memchr of the first byte's forms. True: found at scan.from. False: not found
  // before scan.from (past lastStart when nothing is left), where the next way must go on.
  bool ByFirstByte(Scan& scan) const {
    const std::size_t begin = scan.from;
    std::size_t checks = 0;
    std::size_t next[2] = {0, 0};
    bool known[2] = {false, false};
    for (;;) {
      std::size_t candidate = kNone;
      for (int f = 0; f < first_.count; ++f) {
        if (!known[f] || (next[f] != kNone && next[f] < scan.from)) {
          const void* hit =
              std::memchr(scan.t + scan.from, first_.form[f], scan.lastStart - scan.from + 1);
          next[f] = hit == nullptr
                        ? kNone
                        : static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - scan.t);
          known[f] = true;
        }
        candidate = std::min(candidate, next[f]);
      }
      if (candidate == kNone) {
        scan.from = scan.lastStart + 1;
        return false;
      }
      if (Matches(scan, candidate)) return true;
      if (scan.from > scan.lastStart || TooCostly(scan)) return false;
      // A one-byte pattern never gets here; longer ones leave memchr where first bytes are close.
      if (++checks >= 2 && scan.from - begin < checks * kWideGap) return false;
    }
  }

  // Candidates by the first and the last byte, eight places at a time, then one by one near the
  // end. The two bytes stand apart, so that a frequent pair of neighbours does not make
  // frequent candidates.
  bool ByFirstAndLastBytes(Scan& scan) const {
    const std::size_t last = size_ - 1;
    const std::size_t begin = scan.from;
    const std::size_t denseGap = kDenseSkips * std::min(size_ - 1, kMaxSkip);
    std::size_t checks = 0;
    std::size_t p = scan.from;
    // Loads at p and p + last read bytes up to p + last + 7, which must lie in the text.
    while (p + last + 8 <= scan.size && p <= scan.lastStart) {
      std::uint64_t places =
          first_.In(words::Load(scan.t + p)) & last_.In(words::Load(scan.t + p + last));
      while (places != 0) {
        const std::size_t candidate = p + static_cast<std::size_t>(words::FirstFlagged(places));
        if (candidate > scan.lastStart) break;
        if (Matches(scan, candidate)) return true;
        if (TooCostly(scan) || (++checks >= 8 && scan.from - begin < checks * denseGap)) {
          return false;
        }
        places &= ~words::FlagAt(candidate - p);  // on to the next flagged place
      }
      p += 8;
    }
    for (std::size_t at = std::max(scan.from, p); at <= scan.lastStart; ++at) {
      if (F(scan.t[at]) != F(pattern_[0])) continue;
      if (Matches(scan, at)) return true;
      if (TooCostly(scan)) return false;
    }
    scan.from = scan.lastStart + 1;
    return false;
  }

  // A one-byte pattern whose fold has more than two forms.
  std::size_t ByteByByte(const unsigned char* t, std::size_t lastStart, std::size_t from) const {
    const unsigned char first = F(pattern_[0]);
    for (; from <= lastStart; ++from) {
      if (F(t[from]) == first) return from;
    }
    return kNone;
  }

  // The maximal suffix of the folded pattern for one order of bytes (reversed: the opposite
  // order); start receives where it begins, period its period.
  void MaximalSuffix(bool reversed, std::size_t& start, std::size_t& period) const {
    // i: the start of the best suffix so far, minus one (so it may stand before the pattern).
    std::ptrdiff_t i = -1;
    std::size_t j = 0;  // the start of the suffix being compared with it
    std::size_t k = 1;  // bytes compared
    std::size_t p = 1;
    while (j + k < size_) {
      const unsigned char a = F(pattern_[j + k]);
      const unsigned char b =
          F(pattern_[static_cast<std::size_t>(i + static_cast<std::ptrdiff_t>(k))]);
      if (a == b) {
        if (k == p) {
          j += p;
          k = 1;
        } else {
          ++k;
        }
      } else if (reversed ? a > b : a < b) {
        j += k;
        k = 1;
        p = j - static_cast<std::size_t>(i);
      } else {
        i = static_cast<std::ptrdiff_t>(j);
        ++j;
        k = 1;
        p = 1;
      }
    }
    start = static_cast<std::size_t>(i + 1);
    period = p;
  }

  // For patterns of two bytes or more.
  void SetUpTwoWay() {
    std::size_t start1 = 0, period1 = 0, start2 = 0, period2 = 0;
    MaximalSuffix(false, start1, period1);
    MaximalSuffix(true, start2, period2);
    // The critical factorization: the later of the two maximal suffixes.
    split_ = std::max(start1, start2);
    const std::size_t period = start1 >= start2 ? period1 : period2;
    bool periodic = true;
    for (std::size_t k = 0; k < split_; ++k) {
      if (F(pattern_[k]) != F(pattern_[k + period])) {
        periodic = false;
        break;
      }
    }
    if (periodic) {
      period_ = period;
      memoryAfterShift_ = size_ - period;
    } else {
      period_ = std::max(split_, size_ - split_) + 1;
      memoryAfterShift_ = 0;
    }
    // The skip by the last two bytes of a window: 0 when they may be the pattern's last two,
    // else the distance from their last place in the pattern (by hash) to its end; pairs that
    // are not in the pattern skip all but one byte (the window's last byte may still be the
    // pattern's first). Hash collisions only make skips shorter.
    const auto most = static_cast<std::uint8_t>(std::min(size_ - 1, kMaxSkip));
    shift_.fill(most);
    for (std::size_t j = 1; j < size_; ++j) {
      shift_[PairHash(F(pattern_[j - 1]), F(pattern_[j]))] =
          static_cast<std::uint8_t>(std::min(size_ - 1 - j, kMaxSkip));
    }
  }

  // The two-way search from the window at h on.
  std::size_t TwoWay(const unsigned char* t, std::size_t lastStart, std::size_t h) const {
    const std::size_t m = size_;
    const std::size_t most = std::min(m - 1, kMaxSkip);
    std::size_t memory = 0;  // bytes at the window's start known to match
    while (h <= lastStart) {
      std::size_t skip = shift_[PairHash(F(t[h + m - 2]), F(t[h + m - 1]))];
      // Most windows end in a pair that is not in the pattern. Skipping them by a constant
      // keeps the next load independent of this one, so they go as fast as the loads.
      while (skip == most) {
        h += most;
        memory = 0;
        if (h > lastStart) return kNone;
        skip = shift_[PairHash(F(t[h + m - 2]), F(t[h + m - 1]))];
      }
      if (skip != 0) {
        // With a known prefix (the periodic case) no match starts before its last byte: one of
        // the window's last two bytes differs from the pattern's, while the byte one period
        // before it is known and equals the pattern's.
        h += std::max(skip, memory > 0 ? memory - 1 : 0);
        memory = 0;
        continue;
      }
      // The right part, from left to right.
      std::size_t k = std::max(split_, memory);
      while (k < m && F(t[h + k]) == F(pattern_[k])) ++k;
      if (k < m) {
        h += k - split_ + 1;
        memory = 0;
        continue;
      }
      // The left part, from right to left, down to what is known.
      k = split_;
      while (k > memory && F(t[h + k - 1]) == F(pattern_[k - 1])) --k;
      if (k <= memory) return h;
      h += period_;
      memory = memoryAfterShift_;
    }
    return kNone;
  }

  const unsigned char* pattern_;
  std::size_t size_;
  Forms first_;                       // the forms of the pattern's first byte
  Forms last_;                        // and of its last
  std::size_t split_ = 0;             // where the right part of the factorization begins
  std::size_t period_ = 1;            // the shift after the right part matched
  std::size_t memoryAfterShift_ = 0;  // what is known after that shift
  std::array<std::uint8_t, 256> shift_{};
};

// The first place of the m bytes of pattern in the n bytes at text, or null: memmem.
const char* FindBytes(const char* text, std::size_t n, const char* pattern, std::size_t m);

// The last place of byte in the n bytes at text, or null: memrchr.
const char* FindLastByte(const char* text, std::size_t n, char byte);

}  // namespace kwtext
