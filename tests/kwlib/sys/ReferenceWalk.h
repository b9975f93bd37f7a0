// Test helper: the listing of every file under a folder as the plain recursive walk of this
// system makes it, the reference _FindFileFunc must agree with: opendir, readdir and stat on
// POSIX, the system's ANSI FindFirstFileA and FindNextFileA on Windows; entries in the system's
// order, joined with the library's separator, subfolders walked where they are met.
#pragma once

#include <string>
#include <vector>

namespace kwsystest {

void ReferenceWalk(std::vector<std::string>& out, const std::string& folder);

}  // namespace kwsystest
