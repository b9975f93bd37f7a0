// Whole-file routines of the library: a file's size, a whole file read into a new buffer or a
// text, a byte block saved as a whole file, a file's lines as a new string list, whether a copy
// is out of date, a copy that can skip an up-to-date or existing destination and carries the
// source's times over, and a path made to end in a backslash.
//
//   std::int32_t length = 0;
//   char* whole = ReadFileBuf("/data/table.txt", length);   // null when it cannot be read
//   if (whole != nullptr) { use(whole, length); delete[] whole; }
//   SaveFile("/data/copy.txt", "hello", 5);                   // true when all 5 bytes are written
//   KwFileCopy("/backup/table.txt", "/data/table.txt", fcmUpdate);
//
// File names are 8-bit texts that go to the platform as they are: nothing is normalised, quoted
// or resolved; a name holding a zero byte ends there for the system. Contents are bytes: bytes
// above 127 and zero bytes are kept as they are, except where a routine says it reads text.
//
// Files are opened through the platform's file layer (platform/files/Files.h), so its sharing
// rules apply: ReadFileBuf and SaveFile open with full sharing (and so are refused while a copy
// holds the file), KwFileCopy holds both files without sharing while it copies. Only regular
// files are read or written: a folder, a FIFO, a socket or a device gives the failure result at
// once, never waits. A whole file is never rewritten in place: SaveFile, and KwFileCopy onto an
// existing destination, write the new content beside the old file and put it in the old one's
// place in one step once it is complete and flushed (FileReplace), so a failure (a full disk, an
// interruption) leaves the old file as it was. On Windows the system enforces the share modes
// against every program: a copy is refused while any other opener has the source or the destination
// open, and KwFileCopy carries the creation time over too.
//
// Errors: nothing here raises. Failures give 0 (getfilesize), null (ReadFileBuf, LoadFromFile),
// the empty text (ReadFile) or false (SaveFile, KwFileCopy); KwFileCompare gives false for a
// source that cannot be examined and true for a destination that cannot be examined. Every file
// opened is closed and every work area released on every way out.
// Thread safety: thread-safe; the routines keep no state (two of them on one file at once are
// held back by the sharing rules, as other openers are). Why they treat special files, full
// disks and misreported sizes as they do: docs/file-routines.md.
#pragma once

#include <cstdint>
#include <string>

class TStringList;

// The mode of KwFileCopy. Held in 32 bits; every value other than 0 and 1 acts as fcmAlways.
enum TKwFileCopyMode : std::int32_t {
  fcmUpdate = 0,     // copy only when KwFileCompare says the destination is out of date
  fcmIfMissing = 1,  // copy only when the destination does not exist
  fcmAlways = 2,     // always copy
};

// Bytes that KwFileCopy moves per step through its one work block (4 MiB).
constexpr std::int32_t kKwFileCopyBlock = 4194304;

// Size of the file in bytes: the low 32 bits of its size read as a signed value (a file of
// 2 GiB or more does not fit). 0 for a null or empty name or a name that cannot be examined.
// A folder gives the size the system reports for it.
std::int32_t getfilesize(const char* name);

// Reads the whole file into a new block of its length + 10 bytes (array new; the caller frees it
// with delete[]): the file's bytes first, then zero bytes. Sets length to the file's length.
// The file is read to its end, also past the size the system reports for it (files of /proc
// and /sys report 0 and hold more). Gives null when the file cannot be opened (length 0; a
// folder, a FIFO or a device cannot), when its length cannot be had (length negative: -1, also
// for a file of 2 GiB or more, reported or read, whose length does not fit), and when the
// reported length cannot be read (a short read: the file shrank, or a read failed; length 0).
// An empty file gives a block whose first byte is zero, with length 0. The reads are repeated
// until the whole length is in: a system that gives less per call is no failure.
char* ReadFileBuf(std::string name, std::int32_t& length);

// The file's contents up to their first zero byte, as text; length as ReadFileBuf sets it (so a
// file holding a zero byte gives a text shorter than length). The empty text on failure.
std::string ReadFile(std::string name, std::int32_t& length);

// Makes the count bytes at data the whole content of the file, creating it when it is missing.
// False, with nothing created or changed, for an empty name, a null data or a count below 1;
// false when the file cannot be made (a missing folder, no permission to write the file or its
// folder, a folder, FIFO or device of that name). False also when not all bytes can be written
// (a full disk) or flushed, or the system reports an error on closing: the old file is then as
// it was (a missing one still missing). True when all count bytes are in the file. A link is
// followed and the file it leads to replaced. The file keeps its permission bits; a new one gets
// 0666 filtered by the umask. The new content is a new file taking the old one's name, so other
// names of the old file (hard links) keep the old content.
bool SaveFile(std::string name, const char* data, std::int32_t count);

// The file's lines as a new TStringList that the caller owns and deletes (lines split at CR LF,
// LF or CR; the text ends at its first zero byte). Null when the name does not exist, is no
// regular file (a folder, a FIFO, a device), or the file cannot be opened or read.
TStringList* LoadFromFile(std::string name);

// True when destination has to be made again from source: false when source cannot be
// examined; otherwise true when destination cannot be examined, when the two sizes (64 bits)
// differ, or when destination's last write lies in an earlier whole second than source's.
bool KwFileCompare(std::string source, std::string destination);

// Copies source to destination (destination first). False when source is not an existing plain
// file. fcmIfMissing with an existing destination and fcmUpdate with an up-to-date one give true
// without copying. Otherwise: source is opened without sharing (false, destination untouched,
// when it cannot be), the folders of destination are created as needed, and the copy is made in
// 4 MiB steps (in the kernel where the system can) with source's creation, last-access and
// last-write times set on it (those the system keeps). True when the whole source is in place.
// Onto an existing destination the copy is made beside it and replaces it whole once complete
// and flushed (FileReplace): the old destination is held without sharing meanwhile (false when
// another opener of this layer holds it), a link is followed and the file it leads to replaced,
// a folder, FIFO or device is refused, and the copy gets the permissions of a file made anew
// (0666 filtered by the umask), as a destination deleted and created again would. When that
// copy fails (a read or a write fails, a full disk, an error on flushing or closing) false is
// given and the old destination is as it was. A new destination is created without sharing and
// filled in place; when that copy fails, the cut-off destination is deleted. So a destination
// that exists after a copy is always a whole file.
bool KwFileCopy(std::string destination, std::string source, TKwFileCopyMode mode);

// path with a backslash appended unless it is empty or already ends in one. Only the backslash
// (0x5C) counts: "C:/data/" gets one after its slash; the last byte is looked at without regard
// to two-byte characters. The text is read as a C string: it ends at its first zero byte. Paths
// of any length are handled whole.
std::string KwGetPath(std::string path);
