// Fuzz target: the range replacement loops and file-name cleaning. The input holds the text,
// the begin marker, the end marker and the replacement, apart by zero bytes; its first byte
// also switches case ignoring. Both range loops end, and give the same text for non-empty
// markers; a cleaned file name holds none of the characters that cleaning removes and no blank
// at either end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "kwlib/Kwbuf.h"
#include "kwlib/text/FileNameText.h"
#include "kwlib/text/Ranges.h"
#include "kwlib/text/Replace.h"
#include "platform/base/Ascii.h"
#include "platform/text/CodePage.h"

using kwbase::IsBlank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  SetACP(1252);  // a single-byte code page: every byte is a character of its own
  bIgnoreCase = (data[0] & 1) != 0;
  std::vector<std::string> parts(1);
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  parts.resize(4);
  const std::string& text = parts[0];
  const std::string& begin = parts[1];
  const std::string& end = parts[2];
  const std::string& replacement = parts[3];

  const std::string byTexts = Str_Replace_Range(text, begin, end, replacement);
  TKwBuf buf(text);
  szStr_Replace_Range(&buf, begin.c_str(), end.c_str(), replacement.c_str());
  if (!begin.empty() && !end.empty()) KW_FUZZ_CHECK(byTexts == std::string(buf.Get()));

  const std::string name = GetFileName(text);
  KW_FUZZ_CHECK(name.find_first_of("<>[]|\\/:*?\"'!=\t\r\n") == std::string::npos);
  KW_FUZZ_CHECK(name.empty() || (!IsBlank(name.front()) && !IsBlank(name.back())));
  bIgnoreCase = false;
  return 0;
}
