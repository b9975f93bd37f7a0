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
// holds the file), KwFileCopy holds both files without sharing while it copies. On Windows the
// system enforces them against every program: a copy is refused while any other opener has the
// source or the destination open, and KwFileCopy carries the creation time over too.
//
// Errors: nothing here raises. Failures give 0 (getfilesize), null (ReadFileBuf, LoadFromFile),
// the empty text (ReadFile) or false (SaveFile, KwFileCopy); KwFileCompare gives false for a
// source that cannot be examined and true for a destination that cannot be examined. Every file
// opened is closed and every work area released on every way out.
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
// Gives null when the file cannot be opened (length 0; a folder cannot), when its length cannot
// be had (length negative: -1, also for a file of 2 GiB or more, whose length does not fit),
// and when the whole length cannot be read (a short read: the file shrank, or a read failed;
// length 0). An empty file gives a block whose first byte is zero, with length 0. The reads are
// repeated until the whole length is in: a system that gives less per call is no failure.
char* ReadFileBuf(std::string name, std::int32_t& length);

// The file's contents up to their first zero byte, as text; length as ReadFileBuf sets it (so a
// file holding a zero byte gives a text shorter than length). The empty text on failure.
std::string ReadFile(std::string name, std::int32_t& length);

// Creates the file, or empties an existing one, and writes the count bytes at data. False, with
// nothing created or changed, for an empty name, a null data or a count below 1; false when the
// file cannot be created. False also when not all bytes can be written (a full disk): the file
// is then left empty, so that no cut-off content remains that looks like a complete one; and
// false when the system reports an error on closing the file. True when all count bytes are in
// the file.
bool SaveFile(std::string name, const char* data, std::int32_t count);

// The file's lines as a new TStringList that the caller owns and deletes (lines split at CR LF,
// LF or CR; the text ends at its first zero byte). Null when the name does not exist or the
// file cannot be opened or read (a folder's name).
TStringList* LoadFromFile(std::string name);

// True when destination has to be made again from source: false when source cannot be
// examined; otherwise true when destination cannot be examined, when the two sizes (64 bits)
// differ, or when destination's last write lies in an earlier whole second than source's.
bool KwFileCompare(std::string source, std::string destination);

// Copies source to destination (destination first). False when source is not an existing plain
// file. fcmIfMissing with an existing destination and fcmUpdate with an up-to-date one give true
// without copying. Otherwise: source is opened without sharing (false, destination untouched,
// when it cannot be), the folders of destination are created as needed, the old destination is
// deleted, the new one created without sharing and filled in 4 MiB steps, and source's creation,
// last-access and last-write times are set on it (those the system keeps). True when the whole
// source is in place. When the new destination cannot be created the old one is already gone;
// when a read or a write fails or writes fewer bytes than read (a full disk), or the destination
// cannot be closed cleanly, the cut-off destination is deleted and false given, so a destination
// that exists after a copy is a whole one.
bool KwFileCopy(std::string destination, std::string source, TKwFileCopyMode mode);

// path with a backslash appended unless it is empty or already ends in one. Only the backslash
// (0x5C) counts: "C:/data/" gets one after its slash; the last byte is looked at without regard
// to two-byte characters. The text is read as a C string: it ends at its first zero byte. Paths
// of any length are handled whole.
std::string KwGetPath(std::string path);
