// GetFileName's cleaning as its steps are written: the tag removal, then every rewrite a whole
// replacement of its own over the buffer, one after the other, then the trim. GetFileName does
// the one-byte rewrites in one walk; the file-name tests and the fuzz target compare it with this.
#pragma once

#include <string>

#include "kwlib/Kwbuf.h"
#include "kwlib/text/Ranges.h"
#include "kwlib/text/Replace.h"
#include "kwlib/text/Search.h"

inline std::string FileNameByRewrites(const std::string& text) {
  static const char* const rows[][2] = {
      {"&nbsp;", " "}, {"&quot;", ""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"\n", ""},
      {"\r", ""},      {"\t", ""},     {"\\", ""},    {"/", ""},     {":", ""},      {"*", ""},
      {"?", ""},       {"\"", ""},     {"'", ""},     {"<", "["},    {">", "]"},     {"|", ""},
      {"[", ""},       {"]", ""},      {"=", "-"},    {"!", ""},
  };
  TKwBuf buffer(text);
  szStr_Replace_Range(&buffer, "<", ">", "");
  for (const auto& row : rows) szStr_Replace(&buffer, row[0], row[1], 1);
  char* start = StrBeg(buffer.data);
  StrCut(start);
  return std::string(start);
}
