// The align and anchor engine: where the children of one parent go when the parent is laid out
// or resized. Toolkit-neutral arithmetic only; TWinControl feeds it and applies the result.
//
//   std::vector<kwui::AlignChild> kids = ...;       // align, anchors, margins, bounds, rule
//   auto placed = kwui::AlignControls({329, 229}, {1, 1, 327, 227}, kids);
//
// Aligned children fill the area from its edges inwards, in this order: alTop (stacked down
// from the top, in the order of their current top), alBottom (up from the bottom, nearest the
// bottom first), alLeft (right from the left, in the order of their left), alRight (left from
// the right), then every alClient child takes what is left. A child with margins keeps that
// gap on each side to the area's edge and to its aligned neighbours. Top and bottom children
// take the area's width less margins and keep their height; left and right children take its
// height and keep their width; alClient children take the whole rest. A top or bottom child
// anchored to both the top and the bottom edge also grows and shrinks with the parent's height,
// and a left or right child anchored to both side edges with its width, so a control laid out
// to fill down (or across) to a footer keeps its gap to it.
// alNone children follow their anchors against the client size, from their anchor rule (the
// bounds and the parent's client size when they were last placed by hand): anchored left only,
// the left stays; right only, the gap to the right edge stays; both, both gaps stay and the width
// follows; neither, the centre keeps its place in proportion to the width. Vertically the same.
// Invisible children keep their bounds and take no room. Widths and heights never go below 0.
// Errors: none.
#pragma once

#include <vector>

#include "platform/ui/UiTypes.h"

namespace kwui {

struct TMarginValues {
  int left = 3;
  int top = 3;
  int right = 3;
  int bottom = 3;
  friend bool operator==(const TMarginValues&, const TMarginValues&) = default;
};

struct AlignChild {
  TAlign align = alNone;
  TAnchors anchors = kDefaultAnchors;
  bool visible = true;
  bool withMargins = false;
  TMarginValues margins;
  TRect bounds;      // where the child is now
  TRect ruleBounds;  // anchor rule: where it was placed by hand ...
  TSize ruleClient;  // ... and the parent's client size at that moment
};

// New bounds for each child, in the order given. client is the parent's client size (what the
// anchors measure against), area the part of it the aligned children fill (the client less the
// parent's bevel).
std::vector<TRect> AlignControls(TSize client, TRect area, const std::vector<AlignChild>& children);

}  // namespace kwui
