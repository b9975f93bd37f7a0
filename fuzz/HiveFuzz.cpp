// Fuzz target: the store file parser. Whatever a store file holds, parsing never crashes, and a
// file that parses is written back in a form that parses to the same text again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/registry/RegistryHive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kwreg::RegHive hive;
  kwreg::RegParseError error;
  if (!kwreg::RegHive::Parse(text, "HKEY_CURRENT_USER", hive, error)) {
    KW_FUZZ_CHECK(error.line >= 1);
    return 0;
  }
  const std::string written = hive.Serialize("HKEY_CURRENT_USER");
  kwreg::RegHive again;
  KW_FUZZ_CHECK(kwreg::RegHive::Parse(written, "HKEY_CURRENT_USER", again, error));
  KW_FUZZ_CHECK(again.Serialize("HKEY_CURRENT_USER") == written);
  KW_FUZZ_CHECK(again.KeyCount() == hive.KeyCount());
  return 0;
}
