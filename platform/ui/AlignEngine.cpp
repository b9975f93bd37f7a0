// The align and anchor engine's arithmetic.
#include "platform/ui/AlignEngine.h"

#include <algorithm>
#include <cstddef>

namespace kwui {

namespace {

int NonNegative(int v) { return v < 0 ? 0 : v; }

// Margins count only when withMargins is set; otherwise the stored values are ignored and the
// child sits flush.
TMarginValues MarginsOf(const AlignChild& c) {
  return c.withMargins ? c.margins : TMarginValues{0, 0, 0, 0};
}

// One dimension of an anchored child: start and extent from the rule and the new parent extent.
void Anchor(bool nearEdge, bool farEdge, int ruleStart, int ruleExtent, int ruleParent, int parent,
            int& start, int& extent) {
  // How far the parent has grown (or, when negative, shrunk) since the rule was recorded. Both
  // edges anchored puts delta into the extent, the far edge alone puts it into the start.
  int delta = parent - ruleParent;
  extent = ruleExtent;
  if (nearEdge && farEdge) {
    start = ruleStart;
    extent = NonNegative(ruleExtent + delta);
  } else if (nearEdge) {
    start = ruleStart;
  } else if (farEdge) {
    start = ruleStart + delta;
  } else if (ruleParent > 0) {
    long long centre2 = 2LL * ruleStart + ruleExtent;  // twice the centre, kept exact
    // With neither edge anchored the centre keeps its share of the parent. Start 40, extent 20,
    // parent going from 100 to 200: centre2 is 100, scaled 200, less 20 and halved gives start 90,
    // so the centre moves from 50 to 100.
    start = static_cast<int>((centre2 * parent / ruleParent - ruleExtent) / 2);
  } else {
    start = ruleStart;
  }
}

// The height of a top or bottom child (width of a left or right one) in the dimension it keeps.
int KeptExtent(const AlignChild& c, bool vertical, TSize client) {
  if (vertical) {
    // Anchored to both edges, the child stretches with the client: a rule height of 30 under a
    // rule client of 100 becomes 70 when the client is 140. Otherwise the current bounds decide.
    if ((c.anchors & akTop) && (c.anchors & akBottom)) {
      return NonNegative(c.ruleBounds.height + client.height - c.ruleClient.height);
    }
    return NonNegative(c.bounds.height);
  }
  if ((c.anchors & akLeft) && (c.anchors & akRight)) {
    return NonNegative(c.ruleBounds.width + client.width - c.ruleClient.width);
  }
  return NonNegative(c.bounds.width);
}

}  // namespace

// Docks children in a fixed order: top, bottom, left, right, then client. Each docked child takes
// a strip off the free rectangle, so top and bottom children span its full width and left and
// right ones share the height between them. The result has one rectangle per child, at the same
// index as in children.
std::vector<TRect> AlignControls(TSize client, TRect area,
                                 const std::vector<AlignChild>& children) {
  std::vector<TRect> out;
  out.reserve(children.size());
  // Starting from the current bounds means that a child no pass below picks up, such as an
  // invisible one, comes back unchanged.
  for (const AlignChild& c : children) out.push_back(c.bounds);

  auto indexesOf = [&](TAlign align) {
    std::vector<std::size_t> idx;
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (children[i].visible && children[i].align == align) idx.push_back(i);
    }
    return idx;
  };
  auto sortBy = [&](std::vector<std::size_t>& idx, auto key) {
    // Stable, so children with equal keys keep their order in the vector and the layout does not
    // flip between calls.
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
      return key(children[a]) < key(children[b]);
    });
  };

  // The edges of the space still free. They may cross when children need more than there is;
  // NonNegative then holds the sizes at 0.
  int left = area.left;
  int top = area.top;
  int right = area.left + area.width;
  int bottom = area.top + area.height;

  std::vector<std::size_t> tops = indexesOf(alTop);
  sortBy(tops, [](const AlignChild& c) { return c.bounds.top; });
  for (std::size_t i : tops) {
    TMarginValues m = MarginsOf(children[i]);
    TRect& r = out[i];
    r.left = left + m.left;
    r.top = top + m.top;
    r.width = NonNegative(right - left - m.left - m.right);
    r.height = KeptExtent(children[i], true, client);
    // The next child starts below this one's bottom margin: from top 0, margins of 2 and 3 and a
    // height of 20 put r.top at 2 and top at 25.
    top = r.top + r.height + m.bottom;
  }

  std::vector<std::size_t> bottoms = indexesOf(alBottom);
  // Negated so that the lowest child comes first and gets the place nearest the bottom edge.
  sortBy(bottoms, [](const AlignChild& c) { return -c.bounds.bottom(); });
  for (std::size_t i : bottoms) {
    TMarginValues m = MarginsOf(children[i]);
    TRect& r = out[i];
    // Needed before r.top, which is measured upwards from the free bottom edge.
    r.height = KeptExtent(children[i], true, client);
    r.left = left + m.left;
    r.top = bottom - m.bottom - r.height;
    r.width = NonNegative(right - left - m.left - m.right);
    bottom = r.top - m.top;
  }

  std::vector<std::size_t> lefts = indexesOf(alLeft);
  sortBy(lefts, [](const AlignChild& c) { return c.bounds.left; });
  for (std::size_t i : lefts) {
    TMarginValues m = MarginsOf(children[i]);
    TRect& r = out[i];
    r.left = left + m.left;
    r.top = top + m.top;
    r.width = KeptExtent(children[i], false, client);
    r.height = NonNegative(bottom - top - m.top - m.bottom);
    left = r.left + r.width + m.right;
  }

  std::vector<std::size_t> rights = indexesOf(alRight);
  sortBy(rights, [](const AlignChild& c) { return -c.bounds.right(); });
  for (std::size_t i : rights) {
    TMarginValues m = MarginsOf(children[i]);
    TRect& r = out[i];
    r.width = KeptExtent(children[i], false, client);
    r.left = right - m.right - r.width;
    r.top = top + m.top;
    r.height = NonNegative(bottom - top - m.top - m.bottom);
    right = r.left - m.left;
  }

  // The free edges do not move here, so several client children all get the same space, less their
  // own margins, and overlap.
  for (std::size_t i : indexesOf(alClient)) {
    TMarginValues m = MarginsOf(children[i]);
    TRect& r = out[i];
    r.left = left + m.left;
    r.top = top + m.top;
    r.width = NonNegative(right - left - m.left - m.right);
    r.height = NonNegative(bottom - top - m.top - m.bottom);
  }

  // Anchored children ignore area, margins and the docked strips; they are placed against the
  // whole client. Computing from ruleBounds rather than the current bounds keeps rounding and
  // clamping from feeding into the next result while the rule stays the same.
  for (std::size_t i : indexesOf(alNone)) {
    const AlignChild& c = children[i];
    TRect& r = out[i];
    Anchor((c.anchors & akLeft) != 0, (c.anchors & akRight) != 0, c.ruleBounds.left,
           c.ruleBounds.width, c.ruleClient.width, client.width, r.left, r.width);
    Anchor((c.anchors & akTop) != 0, (c.anchors & akBottom) != 0, c.ruleBounds.top,
           c.ruleBounds.height, c.ruleClient.height, client.height, r.top, r.height);
  }
  return out;
}

}  // namespace kwui
