// TCustomLabel's self-sizing and properties, and TMemo.
#include "platform/ui/StdCtrls.h"

TCustomLabel::TCustomLabel(TComponent* owner) : TControl(owner, kwui::PeerKind::kLabel) {
  if (Peer()) {
    Peer()->SetWordWrap(wordWrap_);
    Peer()->SetTextLayout(layout_);
  }
}

void TCustomLabel::SetWordWrap(bool wrap) {
  if (wrap == wordWrap_) return;
  wordWrap_ = wrap;
  if (Peer()) Peer()->SetWordWrap(wrap);
  // Wrapping changes which sides are fixed: turned on, the label keeps its present width and only
  // the height follows the text; turned off, the width follows the text too.
  AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout layout) {
  layout_ = layout;
  if (Peer()) Peer()->SetTextLayout(layout);
}

void TCustomLabel::SetAutoSize(bool on) {
  if (on == autoSize_) return;
  // Turning it off leaves the last computed bounds in place, since AdjustBounds then returns at
  // once; turning it on resizes the label now.
  autoSize_ = on;
  AdjustBounds();
}

void TCustomLabel::AdjustBounds() {
  // The adjusting_ flag turns away a call that arrives while SetBounds below is still running, so
  // sizing cannot recurse through a bounds change.
  if (!autoSize_ || adjusting_ || Peer() == nullptr) return;
  adjusting_ = true;
  TSize size = Peer()->TextExtent(Caption(), wordWrap_, Width());
  if (wordWrap_) {
    SetBounds(Left(), Top(), Width(), size.height);
  } else {
    SetBounds(Left(), Top(), size.width, size.height);
  }
  adjusting_ = false;
}

void TCustomLabel::BoundsChangedByAlign(const TRect& before) {
  // A wrapped label that the engine made wider or narrower wraps differently.
  if (wordWrap_ && before.width != Width()) AdjustBounds();
}

TMemo::TMemo(TComponent* owner) : TWinControl(owner, kwui::PeerKind::kMemo) {
  SetTabStop(true);
  // The peer is given the memo's starting value here, so both sides agree before the first
  // SetWordWrap.
  if (Peer()) Peer()->SetWordWrap(wordWrap_);
}

void TMemo::SetWordWrap(bool wrap) {
  wordWrap_ = wrap;
  if (Peer()) Peer()->SetWordWrap(wrap);
}
