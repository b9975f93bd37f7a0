// Kwlib: the chief header of the library's general routines: text replacement and searching,
// delimited ranges, file-name text, digits, letter pairs and wide text; thousands grouping,
// telephone and identifier layouts; date and time text; whole files and copying; folder trees,
// string-list sorting and lookup, special folders; shortcuts, running a program and waiting,
// auto-run entries, connectivity and window placement.
//
//   #include "kwlib/Kwlib.h"
//
//   std::string s = Str_Replace("a-b-c", "-", "+");            // "a+b+c"
//   std::string n = ConvertComma64(1234567, 0);                // "1,234,567"
//   std::string t = GetSplitTel("0212345678", false);          // "02-1234-5678"
//   std::string d = ParseDate("20240115103000", "YYYY-MM-DD"); // "2024-01-15"
//
// Each routine is documented at its declaration in the header named below, with its behaviour on
// empty input, bytes above 127 and embedded zero bytes. Texts are std::string in the user's ANSI
// code page; byte strings are zero-terminated char arrays. Failures are reported by results
// (false, 0, -1, null or an empty text), never by raising; errors of the platform (a memory
// shortage, say) pass to the caller unless a routine says it catches them.
// The dictionary, buffer and tokenizer have chief headers of their own: Kwhash.h, Kwbuf.h,
// Kwstrtok.h.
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
