// POSIX: the system calls of the code-page layer (the C library's locale data and iconv) as a
// service in the seam shape (platform/base/Seam.h), so that tests make them fail or stop short.
// Internal to platform/text and its tests.
//
//   struct NoConverter : kwtext::CodePageSystemCalls {
//     std::error_code OpenConverter(const char*, const char*, void*&) override {
//       return std::make_error_code(std::errc::invalid_argument);
//     }
//   } none;
//   kwbase::ScopedOverride<kwtext::CodePageSystemCalls> use(none);
//   AnsiToUtf8("\xB0\xA1");                       // "": no converter
//
// The locale's variables are read through kwbase::Environment, not here. Errors: std::error_code
// holding the system's errno value; nothing raises. Thread safety: the system's object keeps no
// state and may be used from several threads (a converter by one thread at a time).
#pragma once

#include <cstddef>
#include <string>
#include <system_error>

#include "platform/base/Seam.h"

namespace kwtext {

class CodePageSystemCalls {
 public:
  CodePageSystemCalls() = default;
  CodePageSystemCalls(const CodePageSystemCalls&) = delete;
  CodePageSystemCalls& operator=(const CodePageSystemCalls&) = delete;
  virtual ~CodePageSystemCalls() = default;

  // Sets charset to the character set of the locale localeName (newlocale, nl_langinfo_l
  // CODESET); an error, charset unchanged, when the system does not know the locale.
  virtual std::error_code LocaleCharset(const char* localeName, std::string& charset);

  // Sets converter to a new converter from fromCharset to toCharset (iconv_open);
  // std::errc::invalid_argument, converter unchanged, when the pair is not supported.
  virtual std::error_code OpenConverter(const char* toCharset, const char* fromCharset,
                                        void*& converter);

  // Converts as iconv does, moving *in, *inLeft, *out and *outLeft on; in null writes the shift
  // state back to the initial one. Errors as iconv gives them: std::errc::illegal_byte_sequence
  // (the input at *in is no character of the source, or the target lacks it),
  // std::errc::invalid_argument (the input ends inside a character),
  // std::errc::argument_list_too_long (the output is full); any other is a failure.
  virtual std::error_code Convert(void* converter, const char** in, std::size_t* inLeft, char** out,
                                  std::size_t* outLeft);

  // Releases a converter that OpenConverter gave (iconv_close); it is gone even on an error.
  virtual std::error_code CloseConverter(void* converter);

  // The calls in use: the installed ones, else the system's.
  static kwbase::Seam<CodePageSystemCalls>& TheSeam();
};

}  // namespace kwtext
