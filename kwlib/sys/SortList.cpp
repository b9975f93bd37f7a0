// SortStringList and its comparison: a stable sort of a string list without regard to case.
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "kwlib/sys/Folders.h"
#include "platform/text/StringList.h"

namespace {

// toupper of the "C" locale as a table: a-z to A-Z, every other byte unchanged.
constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (unsigned i = 0; i < 256; ++i)
    table[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 0x20 : i);
  return table;
}
constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

}  // namespace

int SortStringCompare(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
  const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
  for (std::size_t i = 0; i < n; ++i) {
    if (pa[i] == pb[i]) continue;
    unsigned char ua = kUpper[pa[i]];
    unsigned char ub = kUpper[pb[i]];
    if (ua != ub) return ua < ub ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void SortStringList(TStrings* list, std::int32_t order) {
  if (list == nullptr) return;
  const std::int32_t n = list->Count();
  InUpdateBatch(*list, [&] {
    if (n < 2) return;
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) items.push_back(list->Strings(i));
    // The stable order of an insertion sort that stops at the first item not strictly greater
    // (ascending) or not strictly smaller (descending): equal items keep their order.
    std::vector<std::int32_t> sorted(static_cast<std::size_t>(n));
    std::iota(sorted.begin(), sorted.end(), 0);
    if (order == 0) {
      std::stable_sort(sorted.begin(), sorted.end(), [&items](std::int32_t x, std::int32_t y) {
        return SortStringCompare(items[static_cast<std::size_t>(x)],
                                 items[static_cast<std::size_t>(y)]) < 0;
      });
    } else {
      std::stable_sort(sorted.begin(), sorted.end(), [&items](std::int32_t x, std::int32_t y) {
        return SortStringCompare(items[static_cast<std::size_t>(x)],
                                 items[static_cast<std::size_t>(y)]) > 0;
      });
    }
    list->Reorder(sorted);
  });
}
