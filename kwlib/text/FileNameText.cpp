// File-name text: GetFileName, built from the range, replacement and trimming routines.
#include "kwlib/text/FileNameText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kwlib/Kwbuf.h"
#include "kwlib/text/Ranges.h"
#include "kwlib/text/Replace.h"
#include "kwlib/text/Search.h"
#include "kwlib/text/WholeBuffer.h"
#include "platform/text/CodePage.h"

namespace {

struct Rewrite {
  const char* search;
  const char* replacement;
};

// The entities, applied in this order, each to the result of the one before.
constexpr Rewrite kEntities[] = {
    {"&nbsp;", " "}, {"&quot;", ""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"},
};

// Then, in turn: line feed, carriage return, tab, '\\', '/', ':', '*', '?', '"' and '\'' go; '<'
// and
// '>' become '[' and ']'; '|', '[' and ']' go; '=' becomes '-'; '!' goes. Every one of these is
// a one-byte ASCII character that is no letter, so the rewrites can run in one walk over the
// text with the same result as one after the other: dropping or changing a one-byte character
// moves no character boundary, so each rewrite meets the same characters it would meet alone,
// and case plays no part. A byte is looked at only where it begins a character: the byte after
// a lead byte of the code page is a second byte and stays, as in the text replacement.
struct OneByteRewrites {
  std::array<char, 256> to{};    // what the byte becomes
  std::array<bool, 256> drop{};  // whether it goes
  constexpr OneByteRewrites() {
    for (int b = 0; b < 256; ++b) to[static_cast<std::size_t>(b)] = static_cast<char>(b);
    for (const char c : std::string_view("\n\r\t\\/:*?\"'<>|[]!"))
      drop[static_cast<unsigned char>(c)] = true;
    to['='] = '-';
  }
};
constexpr OneByteRewrites kOneByte;

void RewriteOneByteCharacters(TKwBuf& buffer) {
  const std::array<bool, 256>& lead = DBCSLeadByteTable(CP_ACP);
  const char* read = buffer.data;
  char* write = buffer.data;
  while (*read != '\0') {
    const auto b = static_cast<unsigned char>(*read);
    if (lead[b] && read[1] != '\0') {
      *write++ = *read++;
      *write++ = *read++;
    } else if (kOneByte.drop[b]) {
      ++read;
    } else {
      *write++ = kOneByte.to[b];
      ++read;
    }
  }
  *write = '\0';
  buffer.length = static_cast<std::int32_t>(write - buffer.data);
}

}  // namespace

std::string GetFileName(const std::string& text) {
  TKwBuf buffer = WholeTextBuffer(text);
  szStr_Replace_Range(&buffer, "<", ">", "");
  for (const Rewrite& entity : kEntities) {
    szStr_Replace(&buffer, entity.search, entity.replacement, 1);
  }
  RewriteOneByteCharacters(buffer);
  char* start = StrBeg(buffer.data);
  StrCut(start);
  return std::string(start);
}
