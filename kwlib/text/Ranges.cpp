// Delimited ranges: GetStr_Range, GetStr_Range2, the buffer range search with its fault log,
// szGetStr_Range and the two range replacement loops.
#include "kwlib/text/Ranges.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "kwlib/text/RangeRemoval.h"
#include "kwlib/text/Replace.h"
#include "kwlib/text/Search.h"
#include "kwlib/text/WholeBuffer.h"
#include "platform/base/Exception.h"
#include "platform/text/CodePage.h"

namespace {

constexpr std::size_t kMaxBufferContent = 81920000;

// The marker search of the text routines: exact, or strstri over the marker's own length.
const char* FindMarker(const char* text, const char* marker) {
  return bIgnoreCase ? strstri(text, marker, 0, -1) : std::strstr(text, marker);
}

RangeMarkerSearch& SystemMarkerSearch() {
  static RangeMarkerSearch system;
  return system;
}

// The one fault log: "test.log" in the current folder, emptied and holding the message.
void WriteFaultLog(const std::string& message) {
  std::FILE* log = std::fopen("test.log", "w");
  if (log == nullptr) return;
  std::fputs(message.c_str(), log);
  std::fputc('\n', log);
  std::fclose(log);
}

struct RangeCopy {
  std::unique_ptr<char[]> bytes;  // the range, zero-filled behind it; null: no range
  std::size_t length = 0;
};

// The buffer range search: a new zero-terminated copy of the first range of the buffer's content.
RangeCopy FindBufferRange(const TKwBuf* buffer, const char* beginMarker, const char* endMarker) {
  RangeCopy none;
  if (buffer == nullptr || buffer->data == nullptr || buffer->data[0] == '\0') return none;
  if (beginMarker == nullptr || endMarker == nullptr || *beginMarker == '\0' ||
      *endMarker == '\0') {
    return none;
  }
  if (strnlen(buffer->data, kMaxBufferContent + 1) > kMaxBufferContent) return none;
  try {
    RangeMarkerSearch& search = RangeMarkerSearch::TheSeam().Current();
    const char* content = buffer->data;
    const char* begin = search.Find(content, beginMarker);
    if (begin == nullptr) return none;
    const char* end = search.Find(begin + std::strlen(beginMarker), endMarker);
    if (end == nullptr) return none;
    const auto length = static_cast<std::size_t>(end - begin) + std::strlen(endMarker);
    if (length > kMaxBufferContent) return none;  // cannot happen: the range lies in the content
    RangeCopy copy;
    copy.bytes.reset(new char[length + 10]());
    std::memcpy(copy.bytes.get(), begin, length);
    copy.length = length;
    return copy;
  } catch (const Exception& fault) {
    WriteFaultLog(fault.Message());
  } catch (...) {}
  return none;
}

// Decides when a replacement loop stops beyond "no range left". A pass whose replacement is
// shorter than its range shrinks the text whenever it replaces anything, so such passes cannot go
// on for ever; the loop stops when one of them changes nothing. A pass whose replacement is at
// least as long is made once per range text: meeting such a range text again means the
// replacement brought it back, and the loop stops. Between them every loop ends.
class PassGuard {
 public:
  explicit PassGuard(std::size_t replacementLength) : replacement_(replacementLength) {}

  // Before a pass over range: false when the loop must stop.
  bool Allow(std::string_view range) {
    if (replacement_ < range.size()) return true;
    return seen_.emplace(range).second;
  }
  // After the pass: false when it changed nothing although it had to change the length.
  bool Changed(std::string_view range, std::size_t lengthBefore, std::size_t lengthAfter) const {
    return replacement_ == range.size() || lengthBefore != lengthAfter;
  }

 private:
  std::size_t replacement_;
  std::unordered_set<std::string> seen_;
};

}  // namespace

const char* RangeMarkerSearch::Find(const char* text, const char* marker) {
  return FindMarker(text, marker);
}

kwbase::Seam<RangeMarkerSearch>& RangeMarkerSearch::TheSeam() {
  static kwbase::Seam<RangeMarkerSearch> seam(&SystemMarkerSearch);
  return seam;
}

std::string GetStr_Range(const std::string& text, const std::string& beginMarker,
                         const std::string& endMarker) {
  const char* content = text.c_str();
  const char* begin = FindMarker(content, beginMarker.c_str());
  if (begin == nullptr) return {};
  const char* end = FindMarker(begin + std::strlen(beginMarker.c_str()), endMarker.c_str());
  if (end == nullptr) return {};
  return std::string(begin, end + std::strlen(endMarker.c_str()));
}

std::string GetStr_Range2(const char* text, const char* beginMarker, const char* endMarker,
                          int /*unused*/, int beginLength, int endLength) {
  try {
    if (text == nullptr || beginMarker == nullptr || endMarker == nullptr) return {};
    const std::size_t beginLen =
        beginLength < 0 ? std::strlen(beginMarker) : static_cast<std::size_t>(beginLength);
    const std::size_t endLen =
        endLength < 0 ? std::strlen(endMarker) : static_cast<std::size_t>(endLength);
    const std::size_t size = std::strlen(text);
    const char* begin = bIgnoreCase ? strstri(text, beginMarker, 0, static_cast<int>(beginLen))
                                    : std::strstr(text, beginMarker);
    if (begin == nullptr) return {};
    const std::size_t from = std::min(static_cast<std::size_t>(begin - text) + beginLen, size);
    const char* end = bIgnoreCase ? strstri(text + from, endMarker, 0, static_cast<int>(endLen))
                                  : std::strstr(text + from, endMarker);
    if (end == nullptr) return std::string(begin, text + size);
    const std::size_t stop = std::min(static_cast<std::size_t>(end - text) + endLen, size);
    return std::string(begin, text + stop);
  } catch (...) {
    return {};
  }
}

bool szGetStr_Range(TKwBuf* destination, TKwBuf* source, const char* beginMarker,
                    const char* endMarker) {
  if (destination == nullptr) return false;
  const RangeCopy range = FindBufferRange(source, beginMarker, endMarker);
  if (range.bytes == nullptr) return false;
  SetWholeText(*destination, std::string_view(range.bytes.get(), range.length));
  return true;
}

std::string Str_Replace_Range(const std::string& text, const std::string& beginMarker,
                              const std::string& endMarker, const std::string& replacement) {
  std::string work = text;
  // Deleting one-byte ranges from a text without zero bytes: the passes in one walk.
  if (replacement.empty() && beginMarker.size() == 1 && endMarker.size() == 1 &&
      text.find('\0') == std::string::npos &&
      CanRemoveRangesInOneWalk(beginMarker[0], endMarker[0], GetACP(), bIgnoreCase)) {
    RangeRemoval walk =
        RemoveRangesInOneWalk(text, beginMarker[0], endMarker[0], GetACP(), bIgnoreCase);
    work = std::move(walk.text);
    if (walk.complete) return work;
  }
  PassGuard guard(replacement.size());
  for (;;) {
    const std::string range = GetStr_Range(work, beginMarker, endMarker);
    if (range.empty() || !guard.Allow(range)) break;
    std::string next = Str_Replace(work, range, replacement);
    const bool changed = guard.Changed(range, work.size(), next.size());
    work = std::move(next);
    if (!changed) break;
  }
  return work;
}

void szStr_Replace_Range(TKwBuf* buffer, const char* beginMarker, const char* endMarker,
                         const char* replacement) {
  if (buffer == nullptr || buffer->data == nullptr) return;
  if (replacement == nullptr) replacement = "";
  // Deleting one-byte ranges: the passes in one walk, unless the marker search is replaced.
  if (*replacement == '\0' && beginMarker != nullptr && endMarker != nullptr &&
      std::strlen(beginMarker) == 1 && std::strlen(endMarker) == 1 &&
      &RangeMarkerSearch::TheSeam().Current() == &RangeMarkerSearch::TheSeam().System() &&
      CanRemoveRangesInOneWalk(beginMarker[0], endMarker[0], GetACP(), bIgnoreCase)) {
    const std::size_t size = strnlen(buffer->data, kMaxBufferContent + 1);
    if (size > kMaxBufferContent) return;
    RangeRemoval walk = RemoveRangesInOneWalk(std::string_view(buffer->data, size), beginMarker[0],
                                              endMarker[0], GetACP(), bIgnoreCase);
    if (walk.removed) SetWholeText(*buffer, walk.text);
    if (walk.complete) return;
  }
  PassGuard guard(std::strlen(replacement));
  for (;;) {
    const RangeCopy range = FindBufferRange(buffer, beginMarker, endMarker);
    if (range.bytes == nullptr || range.length == 0) break;
    const std::string_view rangeText(range.bytes.get(), range.length);
    if (!guard.Allow(rangeText)) break;
    const std::size_t before = std::strlen(buffer->data);
    szStr_Replace(buffer, range.bytes.get(), replacement, 1);
    const std::size_t after = buffer->data != nullptr ? std::strlen(buffer->data) : 0;
    if (!guard.Changed(rangeText, before, after) || buffer->data == nullptr) break;
  }
}
