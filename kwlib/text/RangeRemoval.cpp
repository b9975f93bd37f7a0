// The one-walk range removal: a chain of filters, one per range the loop would find, run over
// the stretches between end markers.
#include "kwlib/text/RangeRemoval.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/base/Ascii.h"
#include "platform/text/ByteSearch.h"
#include "platform/text/CodePage.h"

namespace {

// Bytes [begin, end) of the original text. Every text the walk handles is made of such pieces,
// since deleting only ever removes bytes.
struct Span {
  std::size_t begin;
  std::size_t end;
};

// A stretch of text as a list of pieces, with its length and, once asked, the part from its last
// begin marker on, as compared (its key).
struct Stretch {
  std::vector<Span> spans;
  std::size_t length = 0;
  bool keyKnown = false;
  bool hasKey = false;
  std::string key;

  void Append(Span s) {
    if (s.begin == s.end) return;
    if (!spans.empty() && spans.back().end == s.begin) {
      spans.back().end = s.end;
    } else {
      spans.push_back(s);
    }
    length += s.end - s.begin;
  }
  void AppendAll(const Stretch& other) {
    for (const Span& s : other.spans) Append(s);
  }
  void Clear() {
    spans.clear();
    length = 0;
    keyKnown = false;
  }
};

// One pass of the loop: the range it deletes (without its end marker, as compared) and what is
// left of the stretch it last shortened, waiting for the next end marker it lets through.
struct Filter {
  std::string pattern;
  Stretch held;
};

class Walk {
 public:
  Walk(std::string_view text, char beginMarker, char endMarker, unsigned codePage, bool ignoreCase)
      : text_(text),
        begin_(beginMarker),
        end_(endMarker),
        lead_(DBCSLeadByteTable(codePage)),
        up_(AnsiUpperTable(codePage)),
        fold_(ignoreCase),
        starts_(text.size(), false) {
    for (std::size_t i = 0; i < text_.size();) {
      starts_[i] = true;
      i += lead_[Byte(i)] ? 2 : 1;
    }
  }

  RangeRemoval Run() {
    std::size_t from = 0;
    for (;;) {
      const void* hit = std::memchr(text_.data() + from, end_, text_.size() - from);
      if (hit == nullptr) break;
      const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
      Stretch stretch;
      stretch.Append({from, at});
      AtEndMarker(std::move(stretch));
      from = at + 1;
    }
    // The last stretch has no end marker: every filter lets it through with what it holds.
    Stretch tail;
    for (int level : held_) {
      Stretch joined = std::move(filters_[static_cast<std::size_t>(level)].held);
      joined.AppendAll(tail);
      tail = std::move(joined);
    }
    tail.Append({from, text_.size()});
    Emit(tail);

    RangeRemoval result;
    result.text = std::move(out_);
    result.removed = !filters_.empty();
    result.complete = !stopped_;
    return result;
  }

 private:
  unsigned char Byte(std::size_t i) const { return static_cast<unsigned char>(text_[i]); }

  // Byte i as the replacement compares it: upper-cased, when case is ignored, where it is a
  // character of its own.
  char Compared(std::size_t i) const {
    const unsigned char b = Byte(i);
    if (!fold_ || !starts_[i] || lead_[b]) return static_cast<char>(b);
    return static_cast<char>(up_[b]);
  }

  std::string ComparedFrom(const Stretch& s, std::size_t skip) const {
    std::string out;
    out.reserve(s.length - skip);
    for (const Span& span : s.spans) {
      for (std::size_t i = span.begin; i < span.end; ++i) {
        if (skip > 0) {
          --skip;
          continue;
        }
        out += Compared(i);
      }
    }
    return out;
  }

  // Offset in the stretch of its last begin marker, or npos.
  std::size_t LastBegin(const Stretch& s) const {
    std::size_t offset = s.length;
    for (auto it = s.spans.rbegin(); it != s.spans.rend(); ++it) {
      const std::size_t size = it->end - it->begin;
      offset -= size;
      const char* hit = kwtext::FindLastByte(text_.data() + it->begin, size, begin_);
      if (hit != nullptr) {
        return offset + static_cast<std::size_t>(hit - (text_.data() + it->begin));
      }
    }
    return std::string_view::npos;
  }

  // Offset in the stretch of its first begin marker, and the byte's place in the text.
  std::size_t FirstBegin(const Stretch& s, std::size_t& textOffset) const {
    std::size_t offset = 0;
    for (const Span& span : s.spans) {
      const std::size_t size = span.end - span.begin;
      const void* hit = std::memchr(text_.data() + span.begin, begin_, size);
      if (hit != nullptr) {
        const auto inSpan =
            static_cast<std::size_t>(static_cast<const char*>(hit) - (text_.data() + span.begin));
        textOffset = span.begin + inSpan;
        return offset + inSpan;
      }
      offset += size;
    }
    return std::string_view::npos;
  }

  const std::string* KeyOf(Stretch& s) const {
    if (!s.keyKnown) {
      const std::size_t at = LastBegin(s);
      s.hasKey = at != std::string_view::npos;
      s.key = s.hasKey ? ComparedFrom(s, at) : std::string();
      s.keyKnown = true;
    }
    return s.hasKey ? &s.key : nullptr;
  }

  // Whether the stretch ends with the filter's range and that copy begins a character.
  bool EndsWithRange(const Stretch& s, const Filter& filter) const {
    const std::string& p = filter.pattern;
    if (s.length < p.size()) return false;
    std::size_t k = p.size();
    std::size_t first = 0;
    for (auto it = s.spans.rbegin(); it != s.spans.rend() && k > 0; ++it) {
      for (std::size_t i = it->end; i > it->begin && k > 0; --i) {
        if (Compared(i - 1) != p[--k]) return false;
        first = i - 1;
      }
    }
    return starts_[first];
  }

  // The first filter in [low, high) that deletes the range at the end of the stretch, or -1.
  int FirstDeleting(Stretch& s, int low, int high) const {
    if (low >= high) return -1;
    const std::string* key = KeyOf(s);
    if (key == nullptr) return -1;
    const auto found = byKey_.find(*key);
    if (found == byKey_.end()) return -1;
    const std::vector<int>& levels = found->second;
    for (auto it = std::lower_bound(levels.begin(), levels.end(), low);
         it != levels.end() && *it < high; ++it) {
      if (EndsWithRange(s, filters_[static_cast<std::size_t>(*it)])) return *it;
    }
    return -1;
  }

  // Filter level deletes the range at the end of the stretch (and the end marker after it).
  void Delete(int level, const Stretch& s) {
    Filter& filter = filters_[static_cast<std::size_t>(level)];
    std::size_t keep = s.length - filter.pattern.size();
    for (const Span& span : s.spans) {
      if (keep == 0) break;
      const std::size_t size = std::min(keep, span.end - span.begin);
      filter.held.Append({span.begin, span.begin + size});
      keep -= size;
    }
    filter.held.keyKnown = false;
    if (filter.held.length > 0) held_.insert(level);
  }

  // A stretch and the end marker after it go down the chain.
  void AtEndMarker(Stretch stretch) {
    int low = 0;
    auto holding = held_.begin();
    for (;;) {
      const int high = holding == held_.end() ? static_cast<int>(filters_.size()) : *holding;
      const int level = FirstDeleting(stretch, low, high);
      if (level >= 0) {
        Delete(level, stretch);
        return;
      }
      if (holding == held_.end()) break;
      const int h = *holding;
      Filter& filter = filters_[static_cast<std::size_t>(h)];
      if (EndsWithRange(stretch, filter)) {
        Delete(h, stretch);
        return;
      }
      // Let through: what the filter held goes first, and it holds nothing any more.
      Stretch joined = std::move(filter.held);
      filter.held.Clear();
      const bool hadKey = stretch.keyKnown && stretch.hasKey;
      std::string key = hadKey ? std::move(stretch.key) : std::string();
      joined.AppendAll(stretch);
      joined.keyKnown = hadKey;  // a begin marker in the later part keeps the key
      joined.hasKey = hadKey;
      joined.key = std::move(key);
      stretch = std::move(joined);
      holding = held_.erase(holding);
      low = h + 1;
    }
    LeaveChain(stretch);
  }

  // The stretch and its end marker leave the chain into the text as the passes make it.
  void LeaveChain(const Stretch& stretch) {
    std::size_t at = 0;
    const std::size_t offset = stopped_ ? std::string_view::npos : FirstBegin(stretch, at);
    if (offset == std::string_view::npos) {
      Emit(stretch);
      out_ += end_;
      return;
    }
    if (!starts_[at]) {
      // The loop would now meet a range that its replacement cannot delete. Stop finding ranges;
      // what follows only goes through the filters there are.
      stopped_ = true;
      Emit(stretch);
      out_ += end_;
      return;
    }
    // A new range: everything before it is final, the range goes, and a new pass begins.
    Stretch before;
    std::size_t keep = offset;
    for (const Span& span : stretch.spans) {
      if (keep == 0) break;
      const std::size_t size = std::min(keep, span.end - span.begin);
      before.Append({span.begin, span.begin + size});
      keep -= size;
    }
    Emit(before);
    Filter filter;
    filter.pattern = ComparedFrom(stretch, offset);
    // The key: from the range's last begin marker on.
    const std::size_t last = filter.pattern.rfind(begin_);
    byKey_[filter.pattern.substr(last)].push_back(static_cast<int>(filters_.size()));
    filters_.push_back(std::move(filter));
  }

  void Emit(const Stretch& s) {
    for (const Span& span : s.spans) out_.append(text_.data() + span.begin, span.end - span.begin);
  }

  std::string_view text_;
  char begin_;
  char end_;
  const std::array<bool, 256>& lead_;
  const std::array<unsigned char, 256>& up_;
  bool fold_;
  std::vector<bool> starts_;  // whether byte i begins a character
  std::vector<Filter> filters_;
  std::unordered_map<std::string, std::vector<int>> byKey_;  // filters by key, in order
  std::set<int> held_;                                       // filters holding something
  std::string out_;
  bool stopped_ = false;
};

}  // namespace

bool CanRemoveRangesInOneWalk(char beginMarker, char endMarker, unsigned codePage,
                              bool ignoreCase) {
  if (beginMarker == endMarker || beginMarker == '\0' || endMarker == '\0') return false;
  const std::array<bool, 256>& lead = DBCSLeadByteTable(codePage);
  const std::array<unsigned char, 256>& up = AnsiUpperTable(codePage);
  for (const char marker : {beginMarker, endMarker}) {
    const auto m = static_cast<unsigned char>(marker);
    if (lead[m] || kwbase::IsLetter(marker)) return false;
    if (ignoreCase) {
      for (unsigned b = 0; b < 256; ++b) {
        if ((up[b] == m) != (b == m)) return false;
      }
    }
  }
  return true;
}

RangeRemoval RemoveRangesInOneWalk(std::string_view text, char beginMarker, char endMarker,
                                   unsigned codePage, bool ignoreCase) {
  return Walk(text, beginMarker, endMarker, codePage, ignoreCase).Run();
}
