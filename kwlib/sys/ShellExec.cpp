// ShellExecWait and its command line: running a program and waiting while the window stays
// responsive.
#include <string>

#include "kwlib/sys/Shell.h"
#include "platform/base/HostWindow.h"
#include "platform/shell/Process.h"

std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      quoted.append(2 * backslashes + 1, '\\');  // doubled, and one for the quote itself
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');  // before the closing quote
  quoted += '"';
  return quoted;
}

namespace {

bool HasZeroByte(const std::string& text) { return text.find('\0') != std::string::npos; }

}  // namespace

std::string ShellExecCommandLine(const std::string& program, const std::string& first,
                                 const std::string& second) {
  // A double quote would end the program's name early and let the rest of it pass as arguments;
  // a zero byte would end the line there. No line carries either: the call is refused.
  if (program.find('"') != std::string::npos || HasZeroByte(program) || HasZeroByte(first) ||
      HasZeroByte(second)) {
    return {};
  }
  std::string arguments;
  if (!first.empty()) arguments = QuoteArgument(first);
  if (!second.empty()) {
    arguments += ' ';
    arguments += QuoteArgument(second);
  }
  std::string line;
  line.reserve(program.size() + arguments.size() + 3);
  line += '"';
  line += program;
  line += '"';
  if (!arguments.empty()) {
    line += ' ';
    line += arguments;
  }
  return line;
}

bool ShellExecWait(void* window, std::string program, std::string first, std::string second,
                   std::int32_t show) {
  const std::string line = ShellExecCommandLine(program, first, second);
  if (line.empty()) return false;  // refused: nothing is started
  // Closed on every way out; null when no process could be made.
  TProcessHandle process(kwshell::StartCommandLine(
      line, static_cast<WORD>(static_cast<std::uint32_t>(show) & 0xFFFF)));
  if (process.Get() == nullptr) return true;
  auto* handle = static_cast<HWND>(window);
  bool ended = false;
  do {
    WaitForSingleObject(process.Get(), 5);
    kwbase::HostWindow::TheSeam().Current().ProcessMessages();
    // The end is told by the wait, never by the exit code: a program may end with any code.
    ended = WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT;
    UpdateWindow(handle);
  } while (!ended);
  return true;
}
