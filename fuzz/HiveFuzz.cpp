// Fuzz target: the store file parser. Whatever a store file holds, parsing never crashes, no key
// it accepts is deeper or longer than the platform's bounds, and a file that parses is written
// back in a form that parses to the same text again. Inputs up to 256 KiB are tried, so deep and
// long keys are reached (corpus/hive holds a key 512 levels deep).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/registry/RegistryHive.h"

// libFuzzer calls this before fuzzing: unless -max_len was given, allow inputs of 256 KiB (its
// own default follows the corpus, 4 KiB here, which never reaches a deep key).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
  }
  static char maxLen[] = "-max_len=262144";
  static char* args[256];
  const int n = *argc < 255 ? *argc : 254;
  for (int i = 0; i < n; ++i) args[i] = (*argv)[i];
  args[n] = maxLen;
  args[n + 1] = nullptr;
  *argc = n + 1;
  *argv = args;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kwreg::RegHive hive;
  kwreg::RegParseError error;
  if (!kwreg::RegHive::Parse(text, "HKEY_CURRENT_USER", hive, error)) {
    KW_FUZZ_CHECK(error.line >= 1);
    return 0;
  }
  for (const kwreg::RegKey* key : hive.Keys()) {
    const std::string path = hive.PathOf(*key);
    KW_FUZZ_CHECK(path.empty() || kwreg::IsValidKeyPath(path));
  }
  const std::string written = hive.Serialize("HKEY_CURRENT_USER");
  kwreg::RegHive again;
  KW_FUZZ_CHECK(kwreg::RegHive::Parse(written, "HKEY_CURRENT_USER", again, error));
  KW_FUZZ_CHECK(again.Serialize("HKEY_CURRENT_USER") == written);
  KW_FUZZ_CHECK(again.KeyCount() == hive.KeyCount());
  return 0;
}
