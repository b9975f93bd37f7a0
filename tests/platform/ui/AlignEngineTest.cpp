// The align and anchor engine: stacking with margins, filling, anchors on resize.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/AlignEngine.h"

namespace {

using kwui::AlignChild;
using kwui::AlignControls;

// Builds a child whose anchors match its alignment: a stacked child holds the three edges it
// touches, and a client child takes the default branch with all four. The rule rectangle starts
// equal to the bounds, but the rule's parent size is left unset, so a test that relies on
// stretching by anchors has to fill it in. Leaving out the margins gives the type's own defaults,
// which the expected values below show to be 3 on each side.
AlignChild Aligned(TAlign align, TRect bounds, bool margins = true, kwui::TMarginValues m = {}) {
  AlignChild c;
  c.align = align;
  c.bounds = bounds;
  c.ruleBounds = bounds;
  c.withMargins = margins;
  c.margins = m;
  switch (align) {
    case alTop: c.anchors = akLeft | akTop | akRight; break;
    case alBottom: c.anchors = akLeft | akRight | akBottom; break;
    case alLeft: c.anchors = akLeft | akTop | akBottom; break;
    case alRight: c.anchors = akRight | akTop | akBottom; break;
    default: c.anchors = kAllAnchors; break;
  }
  return c;
}

// Builds an unaligned child placed by anchors alone. The given parent size is the one the bounds
// were laid out in, so the engine can compare it with the new size to find how far each edge
// moves.
AlignChild Anchored(TAnchors anchors, TRect bounds, TSize parent) {
  AlignChild c;
  c.anchors = anchors;
  c.bounds = bounds;
  c.ruleBounds = bounds;
  c.ruleClient = parent;
  return c;
}

// Children stack by their old tops, while results come back in the order handed over. The child
// with top 0 lands at 1 + 11 = 12 and ends at 37. Neighbouring margins add up rather than overlap,
// so the next starts at 37 + 3 + 3 = 43. Each width is 183 - 3 - 3 = 177.
TEST(AlignEngine, TopStackWithMarginsGivesTheButtonColumn) {
  // A 185 x 174 panel with a one-pixel bevel; five buttons 25 high, the first with top margin 11,
  // handed over in an order other than their tops.
  std::vector<AlignChild> kids = {Aligned(alTop, {0, 60, 10, 25}),
                                  Aligned(alTop, {0, 0, 10, 25}, true, {3, 11, 3, 3}),
                                  Aligned(alTop, {0, 90, 10, 25}), Aligned(alTop, {0, 30, 10, 25}),
                                  Aligned(alTop, {0, 120, 10, 25})};
  auto placed = AlignControls({185, 174}, {1, 1, 183, 172}, kids);
  std::vector<TRect> expected = {
      {4, 74, 177, 25}, {4, 12, 177, 25}, {4, 105, 177, 25}, {4, 43, 177, 25}, {4, 136, 177, 25}};
  EXPECT_EQ(placed, expected);
}

// The left column's right margin is used up too: 4 + 185 + 3 = 192 is where the client child
// starts, leaving 310 - 192 = 118. Without margins of its own, it fills the full client height of
// 180.
TEST(AlignEngine, LeftThenClientFillTheRest) {
  // The group box: a left column with margins, then a client panel without.
  std::vector<AlignChild> kids = {Aligned(alLeft, {0, 0, 185, 10}),
                                  Aligned(alClient, {0, 0, 1, 1}, false)};
  auto placed = AlignControls({311, 182}, {1, 1, 309, 180}, kids);
  EXPECT_EQ(placed[0], (TRect{4, 4, 185, 174}));
  EXPECT_EQ(placed[1], (TRect{192, 1, 118, 180}));
}

// The bottom child takes the whole width first, so the right child gets only the remaining height,
// 80 - 20 = 60.
TEST(AlignEngine, BottomAndRightStackFromTheirEdges) {
  std::vector<AlignChild> kids = {Aligned(alBottom, {0, 0, 0, 20}, false),
                                  Aligned(alRight, {0, 0, 30, 0}, false),
                                  Aligned(alClient, {0, 0, 0, 0}, false)};
  auto placed = AlignControls({100, 80}, {0, 0, 100, 80}, kids);
  EXPECT_EQ(placed[0], (TRect{0, 60, 100, 20}));
  EXPECT_EQ(placed[1], (TRect{70, 0, 30, 60}));
  EXPECT_EQ(placed[2], (TRect{0, 0, 70, 60}));
}

// If the hidden child took room, the visible one would start at 40 instead of 0.
TEST(AlignEngine, InvisibleChildrenTakeNoRoomAndKeepTheirBounds) {
  AlignChild hidden = Aligned(alTop, {5, 5, 50, 40}, false);
  hidden.visible = false;
  std::vector<AlignChild> kids = {hidden, Aligned(alTop, {0, 50, 0, 10}, false)};
  auto placed = AlignControls({100, 100}, {0, 0, 100, 100}, kids);
  EXPECT_EQ(placed[0], (TRect{5, 5, 50, 40}));
  EXPECT_EQ(placed[1], (TRect{0, 0, 100, 10}));
}

// Each child would go negative by plain arithmetic: margins take 6 from a client of 4, and the
// anchored width would be 20 - 96 = -76.
TEST(AlignEngine, SizesNeverGoBelowZero) {
  std::vector<AlignChild> kids = {Aligned(alClient, {0, 0, 0, 0}), Aligned(alTop, {0, 0, 0, 10}),
                                  Anchored(kAllAnchors, {10, 10, 20, 20}, {100, 100})};
  auto placed = AlignControls({4, 4}, {0, 0, 4, 4}, kids);
  for (const TRect& r : placed) {
    EXPECT_GE(r.width, 0);
    EXPECT_GE(r.height, 0);
  }
}

TEST(AlignEngine, AnchorsKeepTheirEdgesOnResize) {
  // The footer of the window: parent 329 x 229 grows to 500 x 300 and shrinks to 300 x 200.
  struct Row {
    const char* what;
    TAnchors anchors;
    TRect before;
    TSize to;
    TRect expected;
  };
  // Growing adds 171 and 71, shrinking takes 29 from both. A right anchor alone moves the child
  // (256 + 171 = 427); left and right together stretch it (144 + 171 = 315). In the last row the
  // parent doubles, so the centre goes from (120, 60) to (240, 120) and the size stays.
  const Row rows[] = {
      {"close button, right and bottom",
       akRight | akBottom,
       {256, 198, 60, 25},
       {500, 300},
       {427, 269, 60, 25}},
      {"close button shrinking",
       akRight | akBottom,
       {256, 198, 60, 25},
       {300, 200},
       {227, 169, 60, 25}},
      {"home link, left right bottom",
       akLeft | akRight | akBottom,
       {13, 202, 144, 15},
       {500, 300},
       {13, 273, 315, 15}},
      {"status label, left and top",
       akLeft | akTop,
       {196, 202, 42, 15},
       {500, 300},
       {196, 202, 42, 15}},
      {"all four edges", kAllAnchors, {10, 10, 100, 50}, {500, 300}, {10, 10, 271, 121}},
      {"no anchors keep the centre in proportion",
       0,
       {100, 50, 40, 20},
       {658, 458},
       {220, 110, 40, 20}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto placed = AlignControls(row.to, {0, 0, row.to.width, row.to.height},
                                {Anchored(row.anchors, row.before, {329, 229})});
    EXPECT_EQ(placed[0], row.expected);
  }
}

TEST(AlignEngine, TopChildAnchoredTopAndBottomGrowsWithTheParent) {
  // The group box: top-aligned with margins 8 and anchored to all four edges keeps its 37-pixel
  // gap to the bottom, where the footer sits; one anchored top only keeps its height.
  AlignChild frame = Aligned(alTop, {9, 9, 311, 182}, true, {8, 8, 8, 8});
  frame.anchors = kAllAnchors;
  frame.ruleClient = {329, 229};
  // Copied after the rule's parent size is set, so the two children differ in their anchors only.
  AlignChild plain = frame;
  plain.anchors = akLeft | akTop | akRight;
  for (TSize to : {TSize{400, 329}, TSize{329, 200}}) {
    auto grown = AlignControls(to, {1, 1, to.width - 2, to.height - 2}, {frame});
    // Position and width come from the alignment: 1 + 8 = 9, and the width loses 2 for the bevel
    // and 16 for margins. Only the height follows the anchors, giving 282 for a parent 329 high
    // and 153 for one 200 high.
    EXPECT_EQ(grown[0], (TRect{9, 9, to.width - 18, 182 + to.height - 229}));
    auto kept = AlignControls(to, {1, 1, to.width - 2, to.height - 2}, {plain});
    EXPECT_EQ(kept[0].height, 182);
  }
}

}  // namespace
