// POSIX: the system calls the code-page layer makes, gathered in one table so that tests can make
// them fail. The defaults call the C library: getenv, newlocale with nl_langinfo_l, iconv_open,
// iconv and iconv_close.
//
//   CodePageCalls().openConverter = [](const char*, const char*) -> void* { return nullptr; };
//   AnsiToUtf8("\xB0\xA1");                          // "": no converter
//   CodePageCalls() = DefaultCodePageSystemCalls();  // the real calls again
//
// Thread safety: not guarded; replace entries only while no conversion runs.
#pragma once

#include <cstddef>
#include <string>

enum class ConvertStop {
  kDone,        // all input converted (or, when flushing, the shift state written)
  kInvalid,     // the input at *in is not a character of the source, or the target lacks it
  kIncomplete,  // the input ends inside a character
  kOutputFull,  // no room left in the output
  kFailed,      // any other failure
};
struct CodePageSystemCalls {
  // The value of an environment variable, or null when it is not set.
  const char* (*getEnv)(const char* name);
  // The character set of a locale name, "" when the system does not know the locale.
  std::string (*localeCharset)(const char* localeName);
  // A converter from one character set to another, null when the pair is not supported.
  void* (*openConverter)(const char* toCharset, const char* fromCharset);
  // Converts as iconv does, moving *in, *inLeft, *out and *outLeft on; in null flushes.
  ConvertStop (*convert)(void* converter, const char** in, std::size_t* inLeft, char** out,
                         std::size_t* outLeft);
  // Releases a converter that openConverter gave.
  void (*closeConverter)(void* converter);
};
// The table in use; tests replace entries and put DefaultCodePageSystemCalls() back.
CodePageSystemCalls& CodePageCalls();
const CodePageSystemCalls& DefaultCodePageSystemCalls();
