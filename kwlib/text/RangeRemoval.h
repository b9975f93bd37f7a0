// Removal of delimited ranges in one walk over the text, for one-byte markers and an empty
// replacement (tags between '<' and '>', say): the same text that the range replacement loop
// leaves (kwlib/text/Ranges.h), which finds the first range, deletes every copy of it and starts
// again, but in time about linear in the text instead of one whole pass per distinct range.
//
//   if (CanRemoveRangesInOneWalk('<', '>', GetACP(), bIgnoreCase)) {
//     RangeRemoval r = RemoveRangesInOneWalk("<b>x</b> <b>y</b>", '<', '>', GetACP(), false);
//     // r.text == "x y", r.removed, r.complete
//   }
//
// How it matches the loop. Each pass deletes, after the first range, every copy of that range in
// the rest of the text; a copy ends at an end marker and holds no other, so a pass acts on the
// stretches between end markers one at a time, and the passes form a chain of filters, each
// holding back what is left of a stretch it shortened until the next end marker that it lets
// through. The walk runs the chain, a new filter joining at the end each time the text that
// leaves the chain shows a range. Deleting a copy removes whole characters, so whether a byte
// begins a character is decided once, on the original text.
// The text is a counted byte string; bytes above 127 are ordinary, zero bytes are not expected
// (the loop stops at the first one).
// Errors: none; std::bad_alloc passes to the caller.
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
