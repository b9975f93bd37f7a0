// kwfs::ReplaceFile: the one crash-safe replacement of a whole file in the tree (the registry
// store, the shortcut writer, whole-file saves and copies onto an existing file). A crash at any
// moment leaves the old file or the new one, never a part of either.
//
//   std::string why;
//   if (std::error_code ec = kwfs::ReplaceFile("/home/kim/a.reg", bytes, {}, &why)) {
//     ...nothing was changed (unless why says only the folder could not be flushed)...
//   }
//
// Steps: the bytes go to a new temporary file in the target's folder, named ".kwtmp-" and 12
// unpredictable characters (so any name the file system takes can be replaced, however long),
// created exclusively without following links, written whole, flushed, given its permissions,
// renamed over the target in one step; then the folder is flushed. The temporary file is removed
// on every failure. A target that is a symbolic link is not replaced by a file: the link is
// followed (a chain of up to 40, each relative one from its own folder) once, at the start, and
// the file it leads to is replaced in that file's folder; the link stays. A target that exists
// and is no regular file (a folder, a FIFO, a device) is refused.
//
// Errors: the std::error_code of the step that failed (file_too_large past the process's
// file-size limit; no_space_on_device for a write the system takes nothing of), and in *why a
// line naming the step and the file. When only the last step, flushing the folder, fails, the new
// content is in place but may not survive a power loss; that is reported as a failure too.
// Thread safety: thread-safe (distinct targets; two replacements of one target race, the last
// rename wins, neither is torn).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files/FileSystem.h"

namespace kwfs {

struct ReplaceOptions {
  // The permission bits (0777-style) of the new file, set exactly. Unset: those of the file it
  // replaces (when keepPermissions), or else newFilePermissions as the process's umask filters
  // them.
  std::optional<std::uint32_t> permissions;
  std::uint32_t newFilePermissions = 0600;
  // False: the new file is given the permissions of a file made anew even where it replaces one.
  bool keepPermissions = true;
};

// Writes bytes (any bytes, zero bytes included; an empty text makes an empty file) as the whole
// content of path, crash-safely (see above).
std::error_code ReplaceFile(std::string_view path, std::string_view bytes,
                            const ReplaceOptions& options = {}, std::string* why = nullptr);
// The same for a content given as pieces that follow each other (written in order, as one
// text); no piece is copied. No pieces, or only empty ones, make an empty file.
std::error_code ReplaceFile(std::string_view path, std::span<const std::string_view> pieces,
                            const ReplaceOptions& options = {}, std::string* why = nullptr);

// Writes the new content for ReplaceFileWith: given the temporary file, open for writing at its
// start, it writes the whole content (it may also set the file's times) and gives the error of
// what failed, or none. It must not close the handle.
using ContentWriter = std::function<std::error_code(FileHandle file)>;

// ReplaceFile with a content that write makes piece by piece (a copy, a long listing) instead
// of one given whole: the same steps, results and guarantees; an error that write gives fails
// the replacement as a failed write does ("cannot write ..."). What write raises passes to the
// caller, after the temporary file is removed.
std::error_code ReplaceFileWith(std::string_view path, const ContentWriter& write,
                                const ReplaceOptions& options = {}, std::string* why = nullptr);

// The file a replacement of path writes: path itself, or what its chain of links leads to (a
// missing final name included). too_many_symbolic_link_levels past 40 links.
std::error_code ReplaceTarget(std::string_view path, std::string& target);

// The folder that holds path ("." for a name without one, "/" for a name right under the root),
// up to its last separator of this system (on Windows "\\" or "/": "C:\\a.txt" gives "C:").
std::string FolderOf(std::string_view path);

// The start of every temporary file name ReplaceFile makes.
constexpr std::string_view kTemporaryPrefix = ".kwtmp-";

}  // namespace kwfs
