// kwreg's output and its questions. Common code; the terminal itself is the per-OS half's.
#include "tools/kwreg/Console.h"

#include <cstdio>

#include "platform/base/Ascii.h"

namespace kwregtool {

namespace {

void Write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  // Flushing each write keeps normal output and errors in the order they were written, and puts a
  // question, which has no line end, on the screen before Ask waits for the answer.
  std::fflush(stream);
}

}  // namespace

void Print(std::string_view text) { Write(stdout, text); }

void PrintError(std::string_view text) { Write(stderr, text); }

Answer Ask(const std::string& question) {
  if (!InputIsTerminal()) return Answer::kNoTerminal;
  for (;;) {
    Print(question + "(Yes/No)? ");
    std::string line;
    if (!ReadInputLine(line)) {
      // No answer line came to end the question's line, so this ends it.
      Print("\n");
      return Answer::kNo;
    }
    std::size_t i = 0;
    while (i < line.size() && kwbase::IsBlank(line[i])) ++i;
    // An empty or blank line gives '\0', which is neither letter, so the question is asked again.
    const char c = i < line.size() ? kwbase::ToLowerAscii(line[i]) : '\0';
    if (c == 'y') return Answer::kYes;
    if (c == 'n') return Answer::kNo;
  }
}

}  // namespace kwregtool
