// Where kwreg writes, and how it asks before it changes something: on the terminal, as the
// platform's reg command asks ("Delete the registry value X (Yes/No)? "), and never when its
// standard input is no terminal, so that a script cannot answer by accident.
//
//   switch (kwregtool::Ask("Delete the registry value X ")) {
//     case kwregtool::Answer::kYes: ...; case kwregtool::Answer::kNo: ...;
//     case kwregtool::Answer::kNoTerminal: ...   // refuse: the user gave no /f
//   }
//
// Texts are written byte for byte (ANSI code page); "\n" ends a line (the system's line end
// where the C runtime writes text). Thread safety: one thread writes and asks at a time.
#pragma once

#include <string>
#include <string_view>

namespace kwregtool {

// Writes text to standard output and to standard error (each flushed at once).
void Print(std::string_view text);
void PrintError(std::string_view text);

enum class Answer { kYes, kNo, kNoTerminal };

// Prints question, then "(Yes/No)? ", and reads the answer line from standard input: an answer
// that begins with y or n (either case, after blanks) decides; any other is asked again; the end
// of the input is no. kNoTerminal, without asking, when standard input is no terminal.
Answer Ask(const std::string& question);

// True when standard input is a terminal. (posix/)
bool InputIsTerminal();
// Reads one line from standard input into line (without its line end); false at the end of the
// input or when it cannot be read. (posix/)
bool ReadInputLine(std::string& line);

}  // namespace kwregtool
