// File-name text: GetFileName, built from the range, replacement and trimming routines.
#include "kwlib/text/FileNameText.h"

#include "kwlib/Kwbuf.h"
#include "kwlib/text/Ranges.h"
#include "kwlib/text/Replace.h"
#include "kwlib/text/Search.h"

namespace {

struct Rewrite {
  const char* search;
  const char* replacement;
};

// Applied in this order, each to the result of the one before.
constexpr Rewrite kRewrites[] = {
    {"&nbsp;", " "}, {"&quot;", ""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"},
    {"\n", ""},      {"\r", ""},     {"\t", ""},    {"\\", ""},    {"/", ""},
    {":", ""},       {"*", ""},      {"?", ""},     {"\"", ""},    {"'", ""},
    {"<", "["},      {">", "]"},     {"|", ""},     {"[", ""},     {"]", ""},
    {"=", "-"},      {"!", ""},
};

}  // namespace

std::string GetFileName(const std::string& text) {
  TKwBuf buffer(text);
  if (buffer.data == nullptr) return {};
  szStr_Replace_Range(&buffer, "<", ">", "");
  for (const Rewrite& rewrite : kRewrites) {
    szStr_Replace(&buffer, rewrite.search, rewrite.replacement, 1);
  }
  if (buffer.data == nullptr) return {};
  char* start = StrBeg(buffer.data);
  StrCut(start);
  return std::string(start);
}
