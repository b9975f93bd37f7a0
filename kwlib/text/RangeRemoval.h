// Removal of delimited ranges in one walk over the text, for one-byte markers and an empty
// replacement (tags between '<' and '>', say): the text that the range replacement loop
// (Ranges.h) leaves, in time about linear in the text instead of one pass per distinct range. How
// the walk matches the loop: docs/range-removal.md.
//
//   if (CanRemoveRangesInOneWalk('<', '>', GetACP(), bIgnoreCase)) {
//     RangeRemoval r = RemoveRangesInOneWalk("<b>x</b> <b>y</b>", '<', '>', GetACP(), false);
//     // r.text == "x y", r.removed, r.complete
//   }
//
// The text is a counted byte string; bytes above 127 are ordinary, zero bytes are not expected
// (the loop stops at the first one). Errors: none; std::bad_alloc passes to the caller.
// Thread safety: keeps no state; safe from any thread.
#pragma once

#include <string>
#include <string_view>

struct RangeRemoval {
  std::string text;      // the text as the passes left it
  bool removed = false;  // at least one range was deleted
  bool complete = true;  // false: the walk stopped at a range that begins on the second byte
                         // of a two-byte character; text is the text right before that pass,
                         // and the ordinary loop must go on from it
};

// Whether the one-walk removal gives exactly the loop's result for these markers in this code
// page: two different bytes, neither zero, an ASCII letter or a lead byte, and, when case is
// ignored, neither changed by upper-casing nor the upper case of another byte.
bool CanRemoveRangesInOneWalk(char beginMarker, char endMarker, unsigned codePage, bool ignoreCase);

// Deletes ranges as the loop does, comparing the copies of a range case-ignoring when ignoreCase
// is true (as StringReplace does) and never taking a copy that begins on the second byte of a
// two-byte character of codePage. Only for markers that CanRemoveRangesInOneWalk accepts.
RangeRemoval RemoveRangesInOneWalk(std::string_view text, char beginMarker, char endMarker,
                                   unsigned codePage, bool ignoreCase);
