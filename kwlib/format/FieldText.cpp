// Small text helpers shared by the identifier and date routines.
#include "kwlib/format/FieldText.h"

#include <cstddef>

namespace kwformat {

std::string TrimControls(const std::string& text) {
  auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isControl(text[begin])) ++begin;
  while (end > begin && isControl(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace kwformat
