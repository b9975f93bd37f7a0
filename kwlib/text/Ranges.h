// Delimited ranges in 8-bit text: a begin marker, the nearest end marker after it, and everything
// between. Taking the first range out of a text or a TKwBuf, and replacing ranges until none is
// left.
//
//   GetStr_Range("a<b>c", "<", ">");                          // "<b>"
//   Str_Replace_Range("<b>x</b> <b>y</b>", "<", ">", "");     // "x y"
//   TKwBuf buf("<i>Title</i>");
//   szStr_Replace_Range(&buf, "<", ">", "");                  // buf holds "Title"
//
// A range: the first occurrence of the begin marker, then the first occurrence of the end marker
// that starts at or after the byte following the begin marker (the two never share a byte); it
// runs from the begin marker's first byte through the end marker's last. Marker searches follow
// bIgnoreCase (Replace.h): exact while it is false (strstr: an empty marker matches at once),
// strstri while it is true (a-z folded; an empty marker matches at once except at the end of the
// text), at every offset, also the second byte of a two-byte character. Texts and byte strings end
// at their first zero byte; bytes above 127 are ordinary bytes.
// Errors: nothing raises of its own; "not found" is an empty text or false. The buffer range
// search (szGetStr_Range, szStr_Replace_Range) refuses contents over 81,920,000 bytes and catches
// every fault raised while it searches: for an Exception (platform/base/Exception.h) it writes the
// message and a line feed to "test.log" in the current folder, which it creates or empties first;
// other faults leave no trace. GetStr_Range2 catches every fault and gives an empty text. Other
// faults pass to the caller: std::bad_alloc while a text grows, and when a buffer cannot take the
// text stored into it (never false or an unchanged buffer for that).
// Thread safety: the routines keep no state and may run on several threads, as bIgnoreCase allows
// (Replace.h); the marker search is a seam, thread-safe to replace (platform/base/Seam.h).
#pragma once

#include <string>

#include "kwlib/Kwbuf.h"
#include "platform/base/Seam.h"

// The first range of text, or an empty text when there is none.
std::string GetStr_Range(const std::string& text, const std::string& beginMarker,
                         const std::string& endMarker);

// The first range of text, with the markers' lengths given (negative: their own lengths): with
// bIgnoreCase true the begin search compares beginLength bytes and the end search endLength
// bytes (see strstri), while exact searches use the whole markers. The end marker is searched from
// beginLength bytes after the start of the begin marker; the range ends endLength bytes after the
// start of the end marker. Neither ever reaches past the text's terminator. No begin marker: an
// empty text; a begin marker without an end marker after it: the rest of the text from the begin
// marker on. Null text or marker: an empty text. The fourth argument is not used.
std::string GetStr_Range2(const char* text, const char* beginMarker, const char* endMarker,
                          int unused, int beginLength, int endLength);

// Stores the first range of source's content in destination (with Set) and returns true; false,
// with destination unchanged, when there is none, when source, destination or either marker is
// null, when the content or either marker is empty, or when the content is too long (see above).
bool szGetStr_Range(TKwBuf* destination, TKwBuf* source, const char* beginMarker,
                    const char* endMarker);

// Replaces ranges until none is left: each pass takes the first range of the current text and
// replaces every occurrence of that range text (Str_Replace) by the replacement. The loop always
// ends: also when a pass changes nothing (a range that begins on the second byte of a two-byte
// character, where the text replacement does not look), and when the replacement, being at least
// as long as the range, brings back a range text that an earlier pass already replaced. In those
// two cases the text is returned as the last pass left it, with that range still in it.
std::string Str_Replace_Range(const std::string& text, const std::string& beginMarker,
                              const std::string& endMarker, const std::string& replacement);

// The same on a buffer, in place, using the buffer range search and szStr_Replace; nothing is
// done when the buffer, a marker or the content is missing or empty. A null replacement counts as
// empty.
void szStr_Replace_Range(TKwBuf* buffer, const char* beginMarker, const char* endMarker,
                         const char* replacement);

// The marker search that the buffer range search calls, as a service in the seam shape, so that
// tests make the search fail:
//
//   struct Failing : RangeMarkerSearch {
//     const char* Find(const char*, const char*) override { throw Exception("no search"); }
//   } failing;
//   kwbase::ScopedOverride<RangeMarkerSearch> use(failing);   // for a scope
//
// While another search than the system's is installed, szStr_Replace_Range takes the passes,
// never the one walk, so that every search goes through it.
class RangeMarkerSearch {
 public:
  RangeMarkerSearch() = default;
  RangeMarkerSearch(const RangeMarkerSearch&) = delete;
  RangeMarkerSearch& operator=(const RangeMarkerSearch&) = delete;
  virtual ~RangeMarkerSearch() = default;

  // Where marker first occurs in text, or null: strstr while bIgnoreCase is false, strstri over
  // the marker's own length while it is true.
  virtual const char* Find(const char* text, const char* marker);

  // The search in use: the installed one, else the system's.
  static kwbase::Seam<RangeMarkerSearch>& TheSeam();
};
