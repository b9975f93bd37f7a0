// Test helpers for the folder walk: what _FindFileFunc adds to an empty list, the listing as the
// plain recursive walk of this system makes it, the reference _FindFileFunc must agree with
// (opendir, readdir and stat on POSIX, the system's ANSI FindFirstFileA and FindNextFileA on
// Windows; entries in the system's order, joined with the library's separator, subfolders walked
// where they are met), and deep chains of folders.
//
//   std::vector<std::string> files = kwsystest::MakeChain(dir.Path(), 300, {0, 300});
//   std::vector<std::string> expected;
//   kwsystest::ReferenceWalk(expected, dir.Path());
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kwlib/sys/Folders.h"
#include "platform/text/StringList.h"
#include "tests/support/SystemPaths.h"
#include "tests/support/TempFolder.h"

namespace kwsystest {

// The paths _FindFileFunc adds to an empty list for folder, in its order.
inline std::vector<std::string> Find(const std::string& folder) {
  TStringList list;
  _FindFileFunc(&list, folder);
  std::vector<std::string> items;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

void ReferenceWalk(std::vector<std::string>& out, const std::string& folder);

// A chain of depth folders "d" under dir, with a file at each of the depths in files (0: in dir
// itself); the files' paths, as the walk joins them.
inline std::vector<std::string> MakeChain(const std::string& dir, int depth,
                                          const std::set<int>& files) {
  std::vector<std::string> made;
  std::string path = dir;
  for (int level = 0; level <= depth; ++level) {
    if (files.count(level) != 0) {
      const std::string file = path + kwtest::kFolderSeparator + "file" + std::to_string(level);
      WriteBytes(file, "x");
      made.push_back(file);
    }
    if (level < depth) {
      path += kwtest::kFolderSeparator;
      path += "d";
      std::filesystem::create_directory(kwtest::LongPath(path));
    }
  }
  return made;
}

}  // namespace kwsystest
