// Test helper for the file routines on every system: the names in a folder, to see what a failed
// save left there. (FIFOs, sockets and the guard against hangs: posix/SpecialFiles.h.)
//
//   EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"f"}));  // nothing left over
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kwfstest {

// The names in folder, sorted.
inline std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kwfstest
