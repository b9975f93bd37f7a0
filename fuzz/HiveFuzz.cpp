// Fuzz target: the registry file reader over every encoding it reads. Whatever a file holds,
// reading it never crashes, no key it takes is deeper or longer than the platform's bounds, and
// a file that reads is written back in a form that reads to the same keys, values and kept lines
// and is written again byte for byte the same (a fixed point). Inputs up to 256 KiB are tried, so
// deep and long keys are reached (corpus/hive holds keys 512 and 600 levels deep and names of
// 255 and 256 characters).
//
// An input whose first byte is below 5 picks how the rest is read: 1 as UTF-16LE after a
// byte-order mark, 2 each byte widened to a UTF-16LE unit after a byte-order mark, 3 under the
// ANSI code page 949, 4 under UTF-8 as the ANSI code page, 0 as it is; any other input is read as
// it is. The ANSI code page is 1252 but for 3 and 4.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/registry/RegistryHive.h"
#include "platform/text/CodePage.h"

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

namespace {

// Every kept line of a hive, in the order it is written.
std::vector<std::string> KeptOf(const kwreg::RegHive& hive) {
  std::vector<std::string> out = hive.KeptPreamble();
  for (const kwreg::RegKey* key : hive.Keys()) {
    for (const kwreg::RegKeptLine& line : key->KeptLines()) out.push_back(line.text);
    for (const std::string& line : key->KeptBlock()) out.push_back(line);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text;
  unsigned codePage = 1252;
  const auto* bytes = reinterpret_cast<const char*>(data);
  if (size > 0 && data[0] < 5) {
    const std::string_view rest(bytes + 1, size - 1);
    switch (data[0]) {
      case 1: text = "\xFF\xFE" + std::string(rest); break;
      case 2:
        text = "\xFF\xFE";
        for (char c : rest) {
          text += c;
          text += '\0';
        }
        break;
      case 3:
        codePage = 949;
        text = std::string(rest);
        break;
      case 4:
        codePage = CP_UTF8;
        text = std::string(rest);
        break;
      default: text = std::string(rest); break;
    }
  } else {
    text.assign(bytes, size);
  }
  SetACP(codePage);
  kwreg::RegHive hive;
  kwreg::RegParseError error;
  kwreg::RegReadReport report;
  if (!kwreg::RegHive::Parse(text, "HKEY_CURRENT_USER", hive, error, &report)) {
    KW_FUZZ_CHECK(error.line >= 1);
    return 0;
  }
  for (const kwreg::RegKey* key : hive.Keys()) {
    const std::string path = hive.PathOf(*key);
    KW_FUZZ_CHECK(path.empty() || kwreg::IsValidKeyPath(path));
  }
  for (const kwreg::RegLineNote& note : report.skipped) KW_FUZZ_CHECK(note.line >= 2);
  const std::vector<std::string> kept = KeptOf(hive);
  const std::string written = hive.Serialize("HKEY_CURRENT_USER");
  kwreg::RegHive again;
  KW_FUZZ_CHECK(kwreg::RegHive::Parse(written, "HKEY_CURRENT_USER", again, error));
  KW_FUZZ_CHECK(again.KeyCount() == hive.KeyCount());
  KW_FUZZ_CHECK(KeptOf(again) == kept);
  for (const kwreg::RegKey* key : hive.Keys()) {
    const kwreg::RegKey* other = again.FindKey(hive.PathOf(*key));
    KW_FUZZ_CHECK(other != nullptr && other->Values() == key->Values());
    KW_FUZZ_CHECK(again.PathOf(*other) == hive.PathOf(*key));
  }
  KW_FUZZ_CHECK(again.Serialize("HKEY_CURRENT_USER") == written);
  return 0;
}
