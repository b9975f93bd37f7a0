// Test helper: paths as this system has them: the separator the library's routines join names
// with ("/" on POSIX, "\" on Windows), and the std::filesystem form of a long name (on Windows a
// name past the old limit of MAX_PATH characters needs the extended-length form "\\?\C:\...",
// which the system takes only absolute and with backslashes). LongPath is for ASCII names: on
// Windows std::filesystem does not read other bytes as the ANSI code page, as the C runtime's
// narrow calls and the library do.
//
//   std::filesystem::create_directory(kwtest::LongPath(deepFolder));
//   EXPECT_EQ(found, dir.Path() + kwtest::kFolderSeparator + "a.txt");
#pragma once

#include <filesystem>
#include <string>

namespace kwtest {

#if defined(_WIN32)
inline constexpr char kFolderSeparator = '\\';

inline constexpr std::size_t kLongPathFrom = 240;

inline std::filesystem::path LongPath(const std::string& name) {
  if (name.size() < kLongPathFrom) return std::filesystem::path(name);
  std::wstring full = std::filesystem::absolute(std::filesystem::path(name)).wstring();
  for (wchar_t& c : full) c = c == L'/' ? L'\\' : c;
  return std::filesystem::path(L"\\\\?\\" + full);
}
#else
inline constexpr char kFolderSeparator = '/';
inline constexpr std::size_t kLongPathFrom = 4096;

inline std::filesystem::path LongPath(const std::string& name) {
  return std::filesystem::path(name);
}
#endif

// rest ("a/b.txt") joined to folder with the library's separator in place of each "/".
inline std::string JoinedAsTheLibraryDoes(const std::string& folder, std::string rest) {
  for (char& c : rest) c = c == '/' ? kFolderSeparator : c;
  return folder + kFolderSeparator + rest;
}

}  // namespace kwtest
