// The crash-safe replacement of a whole file, through the file-system seam. Common code.
#include "platform/files/ReplaceFile.h"

#include <string>

#include "platform/files/FileSystem.h"
#include "platform/files/FilesOs.h"
#include "platform/files/RandomBits.h"

namespace kwfs {

namespace {

constexpr int kMostLinks = 40;     // as many as the system follows in one name
constexpr int kNameAttempts = 16;  // fresh names tried when one is taken

// kTemporaryPrefix and 12 characters of 5 random bits each.
std::string TemporaryName() {
  // There are exactly 32 characters, so every 5-bit value from 0 to 31 is a valid index; a shorter
  // set would need another mask below.
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz234567";
  std::uint64_t bits = RandomBits();
  std::string name(kTemporaryPrefix);
  // Twelve characters use 60 of the 64 bits, lowest first; the top four are dropped.
  for (int i = 0; i < 12; ++i) {
    name += kLetters[bits & 31];
    bits >>= 5;
  }
  return name;
}

std::string Join(const std::string& folder, const std::string& name) {
  // The root already ends in its separator, so it is handled apart: "/" and "x" give "/x", not
  // "//x".
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Gives ec back unchanged, so that a caller can return the result directly. *why is written only
// here, so a successful replacement leaves it as it was.
std::error_code Fail(std::error_code ec, std::string* why, const std::string& what) {
  if (why != nullptr) *why = what + ": " + ec.message();
  return ec;
}

}  // namespace

std::string FolderOf(std::string_view path) {
  std::size_t end = path.size();  // just after the last separator
  while (end > 0 && !kwfiles::IsFolderSeparator(path[end - 1])) --end;
  if (end == 0) return ".";
  if (end == 1) return "/";
  // Cuts the last separator off as well: for "/home/kim/a.reg" end is 10 and the result is
  // "/home/kim".
  return std::string(path.substr(0, end - 1));
}

// Follows the final name one link at a time. target is assigned only on success, so a failure
// leaves the caller's string alone.
std::error_code ReplaceTarget(std::string_view path, std::string& target) {
  FileSystem& fs = Fs();
  std::string current(path);
  for (int links = 0;; ++links) {
    FileStatus status;
    std::error_code ec = fs.StatusOf(current, false, status);
    if (ec == std::errc::no_such_file_or_directory) break;  // a new file, or a dangling link's
    if (ec) return ec;
    if (status.kind != FileKind::kLink) break;
    // Tested only once another link is found, so a chain of exactly 40 is accepted and the 41st
    // link fails. This also ends a chain that leads back to itself.
    if (links == kMostLinks) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    std::string next;
    if ((ec = fs.ReadLink(current, next))) return ec;
    if (next.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    // A relative link counts from the folder of the link, not from the current folder: "../f" read
    // from "/a/b/l" becomes "/a/b/../f", and the system resolves the ".." later.
    current = kwfiles::IsAbsolutePath(next) ? next : Join(FolderOf(current), next);
  }
  target = std::move(current);
  return {};
}

std::error_code ReplaceFile(std::string_view path, std::string_view bytes,
                            const ReplaceOptions& options, std::string* why) {
  // The one-element span points at the parameter bytes, which outlives the call because the
  // writing is finished before it returns.
  return ReplaceFile(path, std::span<const std::string_view>(&bytes, 1), options, why);
}

std::error_code ReplaceFile(std::string_view path, std::span<const std::string_view> pieces,
                            const ReplaceOptions& options, std::string* why) {
  return ReplaceFileWith(
      path,
      [pieces](FileHandle file) -> std::error_code {
        FileSystem& fs = Fs();
        for (std::string_view bytes : pieces) {
          std::size_t done = 0;
          while (done < bytes.size()) {
            std::size_t written = 0;
            std::error_code ec = fs.Write(file, bytes.data() + done, bytes.size() - done, written);
            // A write that succeeds but takes nothing would repeat this loop for ever, so it is
            // turned into an error.
            if (!ec && written == 0) ec = std::make_error_code(std::errc::no_space_on_device);
            if (ec) return ec;
            done += written;
          }
        }
        return {};
      },
      options, why);
}

std::error_code ReplaceFileWith(std::string_view path, const ContentWriter& write,
                                const ReplaceOptions& options, std::string* why) {
  FileSystem& fs = Fs();
  std::string target;
  if (std::error_code ec = ReplaceTarget(path, target)) {
    return Fail(ec, why, "cannot follow " + std::string(path));
  }

  // The permissions: given, else the old file's (when kept), else the new-file default through
  // the umask.
  std::optional<std::uint32_t> exact = options.permissions;
  FileStatus old;
  // Links are not followed here either: if the target has become a link since ReplaceTarget
  // looked, it is refused below as no regular file.
  std::error_code ec = fs.StatusOf(target, false, old);
  if (!ec) {
    if (old.kind != FileKind::kRegular) {
      return Fail(std::make_error_code(old.kind == FileKind::kFolder ? std::errc::is_a_directory
                                                                     : std::errc::invalid_argument),
                  why, "cannot replace " + target + ", " + KindText(old.kind));
    }
    // Only the nine permission bits are carried over; set-user-ID, set-group-ID and sticky are
    // dropped, so 04755 becomes 0755.
    if (!exact && options.keepPermissions) exact = old.permissions & 0777;
  } else if (ec != std::errc::no_such_file_or_directory) {
    return Fail(ec, why, "cannot examine " + target);
  }

  // The temporary file must be in the target's own folder, because a rename cannot cross file
  // systems.
  const std::string folder = FolderOf(target);
  constexpr std::uint32_t kNew = kOpenWrite | kOpenCreate | kOpenExclusive | kOpenNoFollow;
  std::string temp;
  UniqueFile file;
  // Starts as file_exists so that the loop runs at least once. Only that error leads to another
  // name; any other ends the loop, and after 16 taken names it is what the caller gets.
  ec = std::make_error_code(std::errc::file_exists);
  for (int attempt = 0; attempt < kNameAttempts && ec == std::errc::file_exists; ++attempt) {
    temp = Join(folder, TemporaryName());
    // Owner-only while it is written; the exact permissions are set before it takes the name.
    ec = file.Open(temp, kNew, exact ? 0600 : options.newFilePermissions);
  }
  if (ec) return Fail(ec, why, "cannot create " + temp);

  // For failures while the temporary file still has its own name. The results of closing and
  // unlinking are ignored, so the first error is the one reported.
  auto failTemp = [&](std::error_code code, const std::string& what) {
    file.Close();
    fs.Unlink(temp);
    return Fail(code, why, what);
  };
  try {
    ec = write(file.Get());
  } catch (...) {
    file.Close();
    fs.Unlink(temp);
    throw;
  }
  if (ec) return failTemp(ec, "cannot write " + temp);
  // The content must be on the disk before the rename; otherwise a crash could leave the target's
  // name on a file whose bytes were never stored.
  if ((ec = fs.Sync(file.Get()))) return failTemp(ec, "cannot flush " + temp);
  if (exact && (ec = fs.SetPermissions(file.Get(), *exact))) {
    return failTemp(ec, "cannot set the permissions of " + temp);
  }
  // Closing can report a write that failed late, so it is checked while the old file is still in
  // place.
  if ((ec = file.Close())) return failTemp(ec, "cannot close " + temp);
  if ((ec = fs.Rename(temp, target))) {
    return failTemp(ec, "cannot rename " + temp + " to " + target);
  }
  // From here on the temporary name is gone and the new content is in place, so a failure uses
  // Fail rather than failTemp: there is nothing left to remove.
  if ((ec = fs.SyncFolder(folder))) {
    return Fail(ec, why, "cannot flush the folder " + folder + " after replacing " + target);
  }
  return {};
}

}  // namespace kwfs
