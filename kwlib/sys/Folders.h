// Folder trees, string lists and special folders: every file under a folder listed into a
// string list, a stable sort of a string list without regard to case, the value of a name=value
// line looked up in a string list or in a multi-line text, and the path of a special folder.
//
//   TStringList files;
//   _FindFileFunc(&files, "/data/photos");        // "/data/photos/a.jpg",
//   "/data/photos/2024/b.jpg", ... SortStringList(&files, 0);                    // ascending; any
//   other order value: descending GetMsgFromBuffer("b", "a=1\r\nb=2\nc=3");      // "2"
//   GetSpecialFolderName(CSIDL_PERSONAL);         // "/home/kim/Documents/"
//
// Paths are 8-bit texts that go to the system as they are; the folder separator is "/" ("\" on
// Windows). Texts are the library's strings in the user's ANSI code page; bytes above 127 are
// ordinary bytes.
//
// Errors: nothing here raises of its own. A folder or entry that cannot be read is left out,
// an absent value gives the empty text, a special folder that cannot be found gives the empty
// text. What the string list raises (Move on a sorted list, an OnChange handler that raises)
// passes to the caller; SortStringList still ends its batch with EndUpdate and GetMsgFromBuffer
// still deletes its list.
#pragma once

#include <cstdint>
#include <string>

#include "platform/shell/SpecialFolder.h"  // the CSIDL_... identifiers

class TStrings;

// Adds the full path of every file in the tree under folder to list, depth first: the entries
// of a folder in the order the system lists them, hidden ones included, each subfolder's files
// added where the subfolder is met, before the folder's next entry. A path is folder + "/" +
// the entry's name (+ "/" + ... below); folder is not altered, so one ending in "/" gives "//"
// at that place. Folders themselves are never added; the list is neither cleared nor sorted.
// Links are followed: a link to a file is listed as a file, a link to a folder is entered,
// except a folder that is already being listed further up (a loop), which is not entered
// again. Nothing is added for an empty folder, a null list, a folder that does not exist or
// cannot be listed ("" included); an entry whose status cannot be read (a broken link) and a
// subfolder that cannot be listed are left out, the rest of the tree is still listed. The
// folder text ends for the system at its first zero byte. Entries that the listing marks as
// plain files or folders are taken as marked; the others are examined with stat. A folder is
// listed whole when it is entered, and only a few folders are held open at once whatever the
// depth (outer ones are closed and opened again on the way back up, and all are closed when
// the process runs short of descriptors): a tree of any depth is listed whole with as few as
// three descriptors free. A folder moved or replaced while the walk is below it is not opened
// again; what remained of it is left out.
// On Windows the separator is "\" (folder + "\" + name; a folder text ending in "\" or "/" gives
// that byte and a "\"); hidden and system files are listed too; each folder is listed whole
// (FindFirstFileExW) and closed before its subfolders are entered, so at most one folder is
// open whatever the depth; a name the ANSI code page cannot hold comes by its short (8.3) name,
// which opens the same file, or is left out with a diagnostic (kwbase::Diagnose).
void _FindFileFunc(TStrings* list, std::string folder);

// The comparison of SortStringList: the two texts byte by byte, each byte mapped to upper case
// as the C library does in the "C" locale (a-z to A-Z, every other byte unchanged, whatever
// locale the program has set); the first pair of mapped bytes that differ decides, as unsigned
// values; a text that is a prefix of the other comes first. Zero bytes are ordinary bytes.
// Gives <0, 0 or >0.
int SortStringCompare(const std::string& a, const std::string& b);

// Sorts list in place by SortStringCompare, ascending for order 0 and descending for any other
// value; items that compare equal keep their order in both directions. The result is that of an
// insertion sort making one Move(i, place) for each item i = 1 .. Count-1 within one
// BeginUpdate/EndUpdate batch: a TStringList is rearranged in one step (Reorder), any other
// list gets exactly those Move calls. A list of fewer than two items, or null, is left alone.
// A sorted TStringList of two or more items raises EStringListError (as its Move does), and the
// batch is still ended.
void SortStringList(TStrings* list, std::int32_t order);

// The value of the first line of list whose name (the part before its first name-value
// separator) equals name by the list's own comparison (IndexOfName): the rest of the line after
// the name and one separator byte. "" when list is null, no line has that name, the line is of
// two bytes or fewer, or the value is empty.
std::string GetMsgFromList(const std::string& name, TStrings* list);

// GetMsgFromList over the lines of text (lines end at CR LF, LF or CR; the text ends at its
// first zero byte) in a new TStringList with the defaults: separator "=", names compared without
// regard to case.
std::string GetMsgFromBuffer(const std::string& name, const std::string& text);

// The path of special folder id (a CSIDL value: CSIDL_DESKTOP, CSIDL_PERSONAL, CSIDL_APPDATA,
// ... see platform/shell/SpecialFolder.h) ending in exactly one "/" ("\" on Windows). The shell is
// asked with the application's window as owner, through a 2048-byte buffer. "" for an identifier
// the shell does not know, a folder without a path, and a path that does not fit the buffer.
std::string GetSpecialFolderName(std::int32_t id);
