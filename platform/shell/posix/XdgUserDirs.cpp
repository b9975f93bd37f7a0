// POSIX: the freedesktop user folders, and the special folders they stand for. Nothing else
// belongs here.
#include "platform/shell/posix/XdgUserDirs.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Ascii.h"
#include "platform/base/Environment.h"
#include "platform/shell/SpecialFolder.h"

namespace kwshell {

namespace {

using kwbase::WithoutTrailingSlashes;

// folder and rest ("" or beginning with "/") joined without a doubled "/" at the joint.
std::string Join(const std::string& folder, const std::string& rest) {
  if (rest.empty()) return folder;
  // Without this, "/" and "/Music" would give "//Music".
  if (folder == "/") return rest;
  return folder + rest;
}

// rest inside folder; "" when there is no folder.
std::string Within(const std::string& folder, const std::string& rest) {
  return folder.empty() ? folder : Join(folder, rest);
}

// The value of an environment variable when it is an absolute path, else "".
std::string AbsoluteEnv(const std::string& name) {
  const std::optional<std::string> value = kwbase::GetEnv(name);
  // A relative value counts as unset, so callers go on to their next source.
  if (!value || value->empty() || (*value)[0] != '/') return std::string();
  return WithoutTrailingSlashes(*value);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file's bytes, at most a mebibyte; "" when it cannot be read.
std::string ReadSmallFile(const std::string& name) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.c_str(), "rb"));
  if (!file) return std::string();
  std::string content;
  char block[4096];
  // The limit is tested before each read; as 256 blocks of 4096 make exactly a mebibyte, the
  // content cannot overshoot it.
  while (content.size() < (std::size_t{1} << 20)) {
    std::size_t got = std::fread(block, 1, sizeof block, file.get());
    content.append(block, got);
    // A short read means end of file or an error; what was read so far is kept either way.
    if (got < sizeof block) break;
  }
  return content;
}

// The value of one line after its "=", as written (quotes and backslashes still in), and
// whether it was complete.
bool RawValue(const std::string& line, std::size_t start, std::string& raw) {
  raw.clear();
  if (start < line.size() && line[start] == '"') {
    for (std::size_t i = start + 1; i < line.size(); ++i) {
      // An escaped pair is copied whole, so that \" does not end the value; Unescape drops the
      // backslash later.
      if (line[i] == '\\' && i + 1 < line.size()) {
        raw += line[i];
        raw += line[++i];
      } else if (line[i] == '"') {
        return true;
      } else {
        raw += line[i];
      }
    }
    return false;  // no closing quote
  }
  // An unquoted value ends at the first blank and may be empty, which still counts as complete.
  std::size_t end = start;
  while (end < line.size() && !kwbase::IsSpaceTabOrCr(line[end])) ++end;
  raw = line.substr(start, end - start);
  return true;
}

// Removes the backslashes that make $, `, " or \ plain, as inside double quotes.
std::string Unescape(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      char next = raw[i + 1];
      // A backslash before another character stays: \$ becomes $, but \n remains two characters.
      if (next == '$' || next == '`' || next == '"' || next == '\\') {
        out += next;
        ++i;
        continue;
      }
    }
    out += raw[i];
  }
  return out;
}

}  // namespace

// Maps the middle part of each XDG_..._DIR name to its absolute path. Lines that do not fit are
// skipped one by one, so a bad line does not spoil the rest.
UserDirs ParseUserDirs(const std::string& text, const std::string& home) {
  UserDirs dirs;
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    // The last line may lack its newline.
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;

    std::size_t p = 0;
    while (p < line.size() && kwbase::IsSpaceTabOrCr(line[p])) ++p;
    if (p == line.size() || line[p] == '#') continue;
    std::size_t equals = line.find('=', p);
    if (equals == std::string::npos) continue;
    std::string name = line.substr(p, equals - p);
    const std::string prefix = "XDG_";
    const std::string suffix = "_DIR";
    // The name must be longer than 8 characters: "XDG_DIR" would pass both comparisons by sharing
    // one underscore, and "XDG__DIR" would give an empty key.
    if (name.size() <= prefix.size() + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        name.find_first_of(" \t") != std::string::npos) {
      continue;
    }
    std::string raw;
    if (!RawValue(line, equals + 1, raw)) continue;
    std::string path;
    // Tested on the raw text, before unescaping, so an escaped \$HOME is not expanded; the check
    // of the next character keeps out names such as $HOMEDIR.
    if (raw.compare(0, 5, "$HOME") == 0 && (raw.size() == 5 || raw[5] == '/')) {
      if (home.empty()) continue;
      // Only the part after $HOME is unescaped, since a backslash in home itself belongs to the
      // path. With home "/home/kim", "$HOME/Docs" gives "/home/kim/Docs".
      path = Join(home, Unescape(raw.substr(5)));
    } else if (!raw.empty() && raw[0] == '/') {
      path = Unescape(raw);
    } else {
      continue;
    }
    // "XDG_MUSIC_DIR" has 13 characters, less 4 and 4 leaves the 5 of "MUSIC". A later line for
    // the same key replaces the earlier one.
    dirs[name.substr(prefix.size(), name.size() - prefix.size() - suffix.size())] =
        WithoutTrailingSlashes(path);
  }
  return dirs;
}

// The environment wins over the user-dirs file, and the file over the fallback below home. The
// file is read again on each call that gets that far, so edits to it show at once.
std::string UserDir(const std::string& key, const std::string& fallback) {
  std::string own = AbsoluteEnv("XDG_" + key + "_DIR");
  if (!own.empty()) return own;
  std::string home = HomeFolder();
  if (home.empty()) return std::string();
  UserDirs dirs = ParseUserDirs(ReadSmallFile(Join(ConfigHome(home), "/user-dirs.dirs")), home);
  auto found = dirs.find(key);
  if (found != dirs.end()) return found->second;
  return Join(home, "/" + fallback);
}

// known separates a csidl not handled here (false) from a handled one whose folder cannot be found
// (true with "").
std::string SpecialFolderPath(std::int32_t csidl, bool& known) {
  known = true;
  switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return UserDir("DESKTOP", "Desktop");
    case CSIDL_PERSONAL: return UserDir("DOCUMENTS", "Documents");
    case CSIDL_MYPICTURES: return UserDir("PICTURES", "Pictures");
    case CSIDL_MYMUSIC: return UserDir("MUSIC", "Music");
    case CSIDL_MYVIDEO: return UserDir("VIDEOS", "Videos");
    case CSIDL_TEMPLATES: return UserDir("TEMPLATES", "Templates");
    default: break;
  }
  std::string home = HomeFolder();
  switch (csidl) {
    case CSIDL_PROFILE: return home;
    case CSIDL_APPDATA: return ConfigHome(home);
    case CSIDL_LOCAL_APPDATA: return DataHome(home);
    // Within rather than Join: an empty configuration folder must give "", not "/autostart" at the
    // root.
    case CSIDL_STARTUP: return Within(ConfigHome(home), "/autostart");
    case CSIDL_PROGRAMS: return Within(DataHome(home), "/applications");
    case CSIDL_FONTS: return Within(DataHome(home), "/fonts");
    default: break;
  }
  known = false;
  return std::string();
}

}  // namespace kwshell
