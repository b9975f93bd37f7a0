// Windows: file names between the library's 8-bit texts and the system's UTF-16. A name is a
// text of the ANSI code page, GetACP of platform/text's code-page layer (the system's ANSI code
// page unless a test fixed another with SetACP; 65001 makes it UTF-8). Conversions are exact:
// a name is never guessed at, so a byte sequence that is no character of the code page, or a
// character the code page lacks, is a failure and not a "?" (which the system would read as a
// wildcard or refuse). No <windows.h> here: the code-page layer's header cannot sit beside it.
//
//   std::wstring wide;
//   if (!kwfs::win32::WidePath("C:\\\xB0\xA1.txt", wide)) ...  // with GetACP() == 949: "C:\가.txt"
//
// Thread safety: thread-safe (the code page is read per call).
#pragma once

#include <string>
#include <string_view>

namespace kwfs::win32 {

// The UTF-16 form of path up to its first zero byte (a name holding a zero byte ends there, as
// it does for the system). False, out empty, when it holds a sequence that is no character of
// the code page. The empty path gives true and the empty out.
bool WidePath(std::string_view path, std::wstring& out);

// The 8-bit form of a UTF-16 name. False when the code page lacks one of its characters (or it
// holds an unpaired surrogate); out then holds the text with "?" in their place, for messages.
bool NarrowName(std::wstring_view name, std::string& out);

}  // namespace kwfs::win32
