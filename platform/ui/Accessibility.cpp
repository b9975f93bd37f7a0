// The caption-to-name rule for assistive technology.
#include "platform/ui/Accessibility.h"

#include "platform/base/Ascii.h"

namespace kwui {

std::string AccessibleCaption(std::string_view caption) {
  std::string out;
  std::size_t i = 0;
  while (i < caption.size()) {
    if (!kwbase::IsBlank(caption[i])) {
      out += caption[i++];
      continue;
    }
    std::size_t start = i;
    while (i < caption.size() && kwbase::IsBlank(caption[i])) ++i;
    bool inside = start > 0 && i < caption.size();
    // One blank or one line break between words is a word gap; longer runs of spaces are
    // spacing. A line break pair ("\r\n") or a paragraph break still separates words.
    std::string_view run = caption.substr(start, i - start);
    bool lineBreak = run.find_first_of("\r\n") != std::string_view::npos;
    if (inside && (run.size() == 1 || lineBreak)) out += ' ';
  }
  return out;
}

}  // namespace kwui
