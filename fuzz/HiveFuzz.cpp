// Fuzz target: the store file parser. Whatever a store file holds, parsing never crashes, no key
// it accepts is deeper or longer than the platform's bounds, and a file that parses is written
// back in a form that parses to the same text again. Inputs up to 256 KiB are tried, so deep and
// long keys are reached (corpus/hive holds keys 512 and 600 levels deep and names of 255 and 256
// characters).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/registry/RegistryHive.h"

// libFuzzer calls this before fuzzing: unless given otherwise, inputs of up to 256 KiB are
// tried from the start (-max_len=262144 -len_control=0). Its own limit follows the corpus and
// grows slowly, and in a five-minute run never went past the largest seed, so it never made a
// key deeper than the seeds' own.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static char maxLen[] = "-max_len=262144";
  static char lenControl[] = "-len_control=0";
  static char* args[256];
  bool haveMaxLen = false;
  bool haveLenControl = false;
  const int n = *argc < 250 ? *argc : 250;
  for (int i = 0; i < n; ++i) {
    args[i] = (*argv)[i];
    haveMaxLen = haveMaxLen || std::strncmp(args[i], "-max_len=", 9) == 0;
    haveLenControl = haveLenControl || std::strncmp(args[i], "-len_control=", 13) == 0;
  }
  int count = n;
  if (!haveMaxLen) args[count++] = maxLen;
  if (!haveLenControl) args[count++] = lenControl;
  args[count] = nullptr;
  *argc = count;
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
