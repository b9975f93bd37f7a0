// The skinned controls: skin sections, the panel's bevel and the speed button's glyph.
#include "platform/ui/SkinCtrls.h"

void TsSkinData::SetSkinSection(const std::string& section) {
  // Setting the current section again stops here, so the callback runs only on a real change.
  if (section == section_) return;
  section_ = section;
  if (onChange_) onChange_(section_);
}

namespace {
// The skin-section callback of a control: hands the section to its peer.
std::function<void(const std::string&)> ToPeer(TControl* control) {
  // The callback is kept in the control's own skin_ member, which is what keeps the captured
  // pointer valid. The peer is looked up at each call because a control may have none.
  return [control](const std::string& section) {
    if (control->Peer()) control->Peer()->SetSkinSection(section);
  };
}
}  // namespace

TsPanel::TsPanel(TComponent* owner)
    : TWinControl(owner, kwui::PeerKind::kPanel), skin_(ToPeer(this)) {
  // The constructor must send the starting bevel itself: SetBevelOuter(bvRaised) would find no
  // change and return before reaching the peer.
  if (Peer()) Peer()->SetBevel(bevelOuter_);
}

void TsPanel::SetBevelOuter(TBevelCut bevel) {
  if (bevel == bevelOuter_) return;
  bevelOuter_ = bevel;
  if (Peer()) Peer()->SetBevel(bevel);
  Realign();
}

TRect TsPanel::AlignArea() const {
  // A raised panel with a client area of 100 by 1 gets an inset of 1 and a width of 98; its height
  // would be -1 and is held at 0.
  int inset = (bevelOuter_ == bvRaised || bevelOuter_ == bvLowered) ? 1 : 0;
  int w = ClientWidth() - 2 * inset;
  int h = ClientHeight() - 2 * inset;
  return TRect{inset, inset, w < 0 ? 0 : w, h < 0 ? 0 : h};
}

TsSpeedButton::TsSpeedButton(TComponent* owner)
    : TControl(owner, kwui::PeerKind::kSpeedButton), skin_(ToPeer(this)) {}

void TsSpeedButton::SetImages(TImageList* images) {
  images_ = images;
  PushGlyph();
}

void TsSpeedButton::SetImageIndex(int index) {
  imageIndex_ = index;
  PushGlyph();
}

void TsSpeedButton::PushGlyph() {
  if (!Peer()) return;
  // The name is looked up at this moment, so names added to the list later reach the button only
  // at the next SetImages or SetImageIndex.
  Peer()->SetGlyph(images_ != nullptr ? images_->ResourceName(imageIndex_) : std::string());
}

TsButton::TsButton(TComponent* owner)
    : TWinControl(owner, kwui::PeerKind::kButton), skin_(ToPeer(this)) {
  SetTabStop(true);
}

TsLabel::TsLabel(TComponent* owner) : TCustomLabel(owner), skin_(ToPeer(this)) {}
