// Painting the owner-drawn controls: panels, speed buttons, buttons and labels in the skin's
// colours, or in the system's when no skin is applied.
#include <algorithm>

#include "platform/ui/win32/Utf16.h"
#include "platform/ui/win32/Win32Backend.h"
#include "platform/ui/win32/Win32Peers.h"

namespace kwui::win32 {

namespace {

// In layer pixels at 96 dots per inch, as is the gap below; PaintButton scales both to the
// window's.
constexpr int kGlyphSize = 16;
constexpr int kGlyphGap = 4;  // between a button's glyph and its text

void Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Border(HDC dc, const RECT& r, COLORREF color) {
  if (color == kNoBorder) return;
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

// A ring two pixels wide along the edge of r.
void Ring(HDC dc, const RECT& r, COLORREF color) {
  // FrameRect draws one pixel wide, so two nested frames make the ring. With kNoBorder neither is
  // drawn.
  Border(dc, r, color);
  RECT inner = r;
  InflateRect(&inner, -1, -1);
  Border(dc, inner, color);
}

// A zero top byte means a literal 0x00BBGGRR colour, usable as a COLORREF as it stands: 0x00FF8000
// is plain, 0xFF00000F is not.
bool IsPlain(TColor c) { return (c & 0xFF000000u) == 0; }

}  // namespace

COLORREF Win32ControlPeer::Background() const {
  // A literal colour wins over the skin and the system colours for every kind of control.
  if (IsPlain(color_)) return static_cast<COLORREF>(color_);
  switch (kind_) {
    case PeerKind::kLabel:
      // Labels are transparent: they show what they stand on.
      return parent_ != nullptr ? parent_->Background() : GetSysColor(COLOR_BTNFACE);
    case PeerKind::kPanel:
      if (const SkinPart* part =
              FindSkinPart(backend_->CurrentSkin(), section_, bevel_ == bvNone)) {
        return part->background;
      }
      return GetSysColor(COLOR_BTNFACE);
    case PeerKind::kMemo: return GetSysColor(COLOR_WINDOW);
    default: return ToColorRef(color_, GetSysColor(COLOR_BTNFACE));
  }
}

COLORREF Win32ControlPeer::TextColor(COLORREF fallback) const {
  return ToColorRef(spec_.color, fallback);
}

void Win32ControlPeer::Paint(HDC dc, const RECT& client) {
  // The font and the transparent mode stay set in dc, and the painters below measure and draw text
  // with them.
  if (windowFont_ != nullptr) SelectObject(dc, windowFont_);
  SetBkMode(dc, TRANSPARENT);
  switch (kind_) {
    case PeerKind::kPanel: PaintPanel(dc, client); break;
    case PeerKind::kSpeedButton:
    case PeerKind::kButton: PaintButton(dc, client); break;
    case PeerKind::kLabel: PaintLabel(dc, client); break;
    default: Fill(dc, client, Background()); break;
  }
}

void Win32ControlPeer::PaintPanel(HDC dc, const RECT& r) {
  Fill(dc, r, Background());
  // The same lookup as in Background, so fill and border come from one skin part. A skinned panel
  // returns here and gets no bevel; bvNone without a skin gets no edge at all.
  if (const SkinPart* part = FindSkinPart(backend_->CurrentSkin(), section_, bevel_ == bvNone)) {
    Border(dc, r, part->border);
    return;
  }
  RECT edge = r;
  if (bevel_ == bvRaised) DrawEdge(dc, &edge, BDR_RAISEDOUTER, BF_RECT);
  if (bevel_ == bvLowered) DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
}

void Win32ControlPeer::PaintButton(HDC dc, const RECT& r) {
  bool enabled = IsWindowEnabled(window_) != FALSE;
  bool focused = GetFocus() == window_;
  COLORREF text;
  if (const SkinButton* skin = FindSkinButton(backend_->CurrentSkin(), section_)) {
    // Pressed wins over hover, and hover over normal.
    const SkinPart& part = pressed_ ? skin->pressed : hot_ ? skin->hover : skin->normal;
    Fill(dc, r, part.background);
    // As in the style sheet, whose focus rule comes last: focus draws a ring two pixels wide.
    if (focused) {
      Ring(dc, r, skin->focusBorder);
    } else {
      Border(dc, r, part.border);
    }
    text = enabled ? TextColor(GetSysColor(COLOR_BTNTEXT)) : skin->disabledText;
  } else {
    Fill(dc, r, GetSysColor(COLOR_BTNFACE));
    RECT frame = r;
    DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed_ ? DFCS_PUSHED : 0u));
    if (focused) {
      RECT inner = r;
      InflateRect(&inner, -3, -3);
      // DrawFocusRect inverts pixels, so it relies on the face having just been redrawn; drawn
      // twice on the same spot it would vanish.
      DrawFocusRect(dc, &inner);
    }
    text = enabled ? TextColor(GetSysColor(COLOR_BTNTEXT)) : GetSysColor(COLOR_GRAYTEXT);
  }

  // Glyph and caption side by side, the pair centred.
  int dpi = Dpi();
  const Glyph* glyph = backend_->Glyphs().Get(glyph_, dpi);
  // A missing glyph takes no room, and the gap counts only when there are both a glyph and a
  // caption, so either one alone is centred by itself.
  int glyphSize = glyph != nullptr ? ToDevice(kGlyphSize, dpi) : 0;
  RECT measured{0, 0, 0, 0};
  if (!text_.empty()) {
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &measured,
              DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  }
  int gap = glyph != nullptr && !text_.empty() ? ToDevice(kGlyphGap, dpi) : 0;
  int total = glyphSize + gap + measured.right;
  // At 96 dots per inch a glyph of 16, a gap of 4 and a caption of 60 make 80; in a button 120
  // wide the glyph starts at 20 and the caption at 40. A pair wider than the button gives a
  // negative offset and overhangs both sides, which DT_NOCLIP lets show.
  int x = r.left + (r.right - r.left - total) / 2;
  if (glyph != nullptr) {
    DrawGlyph(dc, *glyph, x, r.top + (r.bottom - r.top - glyphSize) / 2, glyphSize);
  }
  if (!text_.empty()) {
    RECT at{x + glyphSize + gap, r.top, r.right, r.bottom};
    SetTextColor(dc, text);
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &at,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
  }
}

void Win32ControlPeer::PaintLabel(HDC dc, const RECT& r) {
  Fill(dc, r, Background());
  if (text_.empty()) return;
  UINT flags = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS | (wrap_ ? DT_WORDBREAK : 0u);
  RECT at = r;
  // DT_VCENTER works for single lines only, so wrapped text is measured at the label's width and
  // its top moved by hand. Text 16 high in a label of 40 leaves 24 spare: 12 above when centred,
  // 24 at the bottom.
  if (layout_ != tlTop) {
    RECT measured{0, 0, r.right - r.left, 0};
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &measured, flags | DT_CALCRECT);
    // Text taller than the label gives 0, so it starts at the top and loses its last lines, not
    // its first.
    int spare = std::max(0L, (r.bottom - r.top) - (measured.bottom - measured.top));
    at.top += layout_ == tlCenter ? spare / 2 : spare;
  }
  SetTextColor(dc, IsWindowEnabled(window_) ? TextColor(GetSysColor(COLOR_WINDOWTEXT))
                                            : GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &at, flags);
  // A focused label (a link) is ringed over its edge, so the text keeps its measured room.
  if (GetFocus() == window_) {
    // The ring colour comes from the fixed "BUTTON" section, not from the label's own section_.
    if (const SkinButton* skin = FindSkinButton(backend_->CurrentSkin(), "BUTTON")) {
      Ring(dc, r, skin->focusBorder);
    } else {
      RECT inner = r;
      DrawFocusRect(dc, &inner);
    }
  }
}

}  // namespace kwui::win32
