// Fuzz target: the dictionary's text form and the scrambled-text codec. The first byte picks
// the separator and the trimming, the rest is the text. Parsing never crashes and leaves the
// names unique and in byte order, each found where it stands; the text form parses back into
// the same text form; scrambling any bytes and unscrambling them gives them back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "kwlib/Kwhash.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int separator = (data[0] & 0x3F) == 0 ? 10 : data[0] & 0x3F;
  const int trim = data[0] >> 7;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  TKwHash dict(4);
  dict.Parse(text.c_str(), separator, trim);
  const std::string form = dict.ToString(separator);

  // Entry lines hold neither the separator (the text was split at it) nor, in the name, the mask.
  std::string previous;
  int index = 0;
  for (std::size_t at = 0; at < form.size(); ++index) {
    const std::size_t end = form.find(static_cast<char>(separator), at);
    KW_FUZZ_CHECK(end != std::string::npos);
    const std::string line = form.substr(at, end - at);
    const std::size_t mask = line.find('=');
    KW_FUZZ_CHECK(mask != std::string::npos && mask > 0);
    const std::string name = line.substr(0, mask);
    KW_FUZZ_CHECK(index == 0 || std::strcmp(previous.c_str(), name.c_str()) < 0);
    KW_FUZZ_CHECK(dict.getindex(name.c_str()) == index);
    KW_FUZZ_CHECK(line.substr(mask + 1) == dict.Get(name.c_str(), true));
    previous = name;
    at = end + 1;
  }
  KW_FUZZ_CHECK(index == dict.Count());

  // A form that begins with the scrambling tag would be read as scrambled text.
  if (form.compare(0, 3, "kw_") != 0) {
    TKwHash again(1);
    again.Parse(form.c_str(), separator, trim);
    KW_FUZZ_CHECK(again.ToString(separator) == form);
  }

  std::vector<char> scrambled(2 * text.size() + 4);
  const int written = buf_encode(scrambled.data(), text.data(), static_cast<int>(text.size()));
  KW_FUZZ_CHECK(written == 3 + 2 * static_cast<int>(text.size()));
  std::vector<char> plain(scrambled.size() + 1);
  const int decoded = buf_decode(plain.data(), scrambled.data());
  KW_FUZZ_CHECK(decoded == static_cast<int>(text.size()));
  KW_FUZZ_CHECK(std::memcmp(plain.data(), text.data(), text.size()) == 0);
  return 0;
}
