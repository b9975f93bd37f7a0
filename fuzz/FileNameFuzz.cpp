// Fuzz target: GetFileName. The first byte picks the code page (949 or UTF-8) and case ignoring,
// the rest is the text. The result is what the cleaning steps give one after the other (the tag
// removal, then each rewrite over the whole buffer, then the trim), is never longer than the
// text, holds none of the removed characters where a character begins, and no blank at either
// end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "kwlib/text/FileNameText.h"
#include "kwlib/text/Replace.h"
#include "platform/base/Ascii.h"
#include "platform/text/CodePage.h"
#include "tests/kwlib/text/FileNameSteps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned codePage = (data[0] & 1) != 0 ? 949 : 65001;
  SetACP(codePage);
  bIgnoreCase = (data[0] & 2) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::string name = GetFileName(text);
  KW_FUZZ_CHECK(name == FileNameByRewrites(text));
  KW_FUZZ_CHECK(name.size() <= std::string(text.c_str()).size());
  KW_FUZZ_CHECK(name.empty() || (!kwbase::IsBlank(name.front()) && !kwbase::IsBlank(name.back())));
  const std::array<bool, 256>& lead = DBCSLeadByteTable(codePage);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (lead[b]) {
      ++i;  // a two-byte character: its second byte may be any byte
      continue;
    }
    KW_FUZZ_CHECK(std::string("<>[]|\\/:*?\"'!=\t\r\n").find(name[i]) == std::string::npos);
  }
  bIgnoreCase = false;
  SetACP(0);
  return 0;
}
