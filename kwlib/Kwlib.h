// Kwlib: the chief header of the library's general routines: text, delimited ranges, file-name
// text, digits, letter pairs and wide text; thousands grouping, telephone and identifier layouts;
// dates; whole files and copying; folders, string lists, special folders; shortcuts, running a
// program, auto-run entries, connectivity and window placement.
//
//   std::string s = Str_Replace("a-b-c", "-", "+");            // "a+b+c"
//   std::string n = ConvertComma64(1234567, 0);                // "1,234,567"
//   std::string d = ParseDate("20240115103000", "YYYY-MM-DD"); // "2024-01-15"
//
// Each routine's contract is at its declaration in the header named below. Texts are std::string
// in the user's ANSI code page; byte strings are zero-terminated char arrays. Failures are results
// (false, 0, -1, null or an empty text), never raised; the platform's errors pass to the caller
// unless a routine says it catches them. Thread safety: stated in each header; bIgnoreCase
// (kwlib/text/Replace.h) is the one library-wide switch. The dictionary, buffer and tokenizer
// have their own headers: Kwhash.h, Kwbuf.h, Kwstrtok.h.
#pragma once

#include "kwlib/text/FileNameText.h"  // GetFileName
#include "kwlib/text/Numbers.h"  // GetStrNum, GetStrToNum, BinToStr, StrToBin, MemPtr, wide text
#include "kwlib/text/Ranges.h"   // GetStr_Range and kin, Str_Replace_Range
#include "kwlib/text/Replace.h"  // Str_Replace and kin, szStrDelChar, bIgnoreCase
#include "kwlib/text/Search.h"   // strstri, strrstr, StrBeg, StrCut, GetStrCodeType, GetStrPos

#include "kwlib/format/Comma.h"     // ConvertComma64, ConvertComma, GetDataLen
#include "kwlib/format/DateTime.h"  // KwTimeToDate, DecodeDate, DecodeTime, ParseDate, StringToTime
#include "kwlib/format/Ident.h"     // account, licence, resident, business and postal numbers
#include "kwlib/format/Tel.h"       // CheckNum, CheckTel, CheckTelEx, GetSplitTel

#include "kwlib/sys/Files.h"  // getfilesize, ReadFileBuf, SaveFile, KwFileCopy, KwGetPath
#include "kwlib/sys/Folders.h"  // _FindFileFunc, SortStringList, GetMsgFromList, GetMsgFromBuffer, GetSpecialFolderName
#include "kwlib/sys/Shell.h"  // CreateShortCut, ShellExecWait, AutoRun_Reg, AutoRun_Del, InternetConnected, GetWinRect
