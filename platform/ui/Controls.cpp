// TControl and TWinControl: property storage, mirroring to the peer, the parent-child tree,
// keyboard order, font inheritance and driving the align engine.
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/Forms.h"

namespace kwui {

// Stores each control's properties in the control and mirrors changes to its peer when it has one.
// A typical setter returns early when nothing changed, stores the value, tells the peer and then,
// if the control is aligned, asks the parent for a new layout. Layout runs from Realign through
// AlignInput and AlignControls to SetAlignedBounds, whose BoundsChanged call starts the same work
// in nested containers that changed size. Clicks travel the other way, from the peer to UserClick
// and on through DispatchEvent, which hands whatever a handler raises to
// Application->HandleException.
void DispatchEvent(TObject* sender, const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    Application->HandleException(sender);
  }
}

}  // namespace kwui

namespace {

kwui::FontRequest SpecOf(const TFont& f) {
  return kwui::FontRequest{f.Name(), f.Height(), f.Color(), f.Style()};
}

TAnchors AnchorsFor(TAlign align) {
  switch (align) {
    case alTop: return akLeft | akTop | akRight;
    case alBottom: return akLeft | akRight | akBottom;
    case alLeft: return akLeft | akTop | akBottom;
    case alRight: return akRight | akTop | akBottom;
    case alClient: return kAllAnchors;
    case alNone: break;
  }
  return kDefaultAnchors;
}

}  // namespace

// ---- TControl ----

TControl::TControl(TComponent* owner, kwui::PeerKind kind) : TComponent(owner) {
  // Runs on every change of the font. A change made directly on Font() ends following the parent,
  // while takingParentFont_ marks a copy coming from the parent, which must not.
  font_.SetOnChange([this] {
    if (!takingParentFont_) parentFont_ = false;
    PushFont();
    FontChanged();
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->ParentFontChanged();
  });
  if (kwui::Backend* backend = kwui::CurrentBackend()) {
    peer_ = backend->CreateControl(kind, *this);
    if (peer_) PushFont();
  }
}

TControl::~TControl() {
  if (parent_ != nullptr) parent_->RemoveChild(this);
  parent_ = nullptr;
}

void TControl::SetParent(TWinControl* parent) {
  // Setting the same parent again changes nothing, so the anchor rule is not taken again either.
  if (parent == parent_ || parent == this) return;
  if (parent_ != nullptr) parent_->RemoveChild(this);
  parent_ = parent;
  if (peer_) peer_->SetParent(parent_ != nullptr ? parent_->Peer() : nullptr);
  if (parent_ != nullptr) {
    parent_->AddChild(this);
    if (parentFont_) TakeParentFont();
  }
  // Must come after parent_ is set, because the rule records the new parent's client size.
  UpdateAnchorRule();
  // The numbers in bounds_ are the same but now count from another parent. Visibility is sent
  // again because a toolkit may hide a widget that changes parent, as Qt does.
  if (peer_) {
    peer_->SetBounds(bounds_);
    peer_->SetVisible(visible_);
  }
  if (parent_ != nullptr && (align_ != alNone)) parent_->Realign();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  TRect before = bounds_;
  bounds_ = TRect{left, top, width < 0 ? 0 : width, height < 0 ? 0 : height};
  // Taken before the comparison below, so placing a control where it already stands still records
  // the parent's present client size.
  UpdateAnchorRule();
  if (bounds_ == before) return;
  if (peer_) peer_->SetBounds(bounds_);
  BoundsChanged(before);
  if (align_ != alNone) RealignParent();
}

// Leaves ruleBounds_ and ruleClient_ alone, so every layout measures from the last placement by
// hand and rounding does not add up over many resizes.
void TControl::SetAlignedBounds(const TRect& bounds) {
  if (bounds == bounds_) return;
  TRect before = bounds_;
  bounds_ = bounds;
  if (peer_) peer_->SetBounds(bounds_);
  BoundsChanged(before);
  BoundsChangedByAlign(before);
}

void TControl::SetBoundsFromPeer(const TRect& bounds) {
  if (bounds == bounds_) return;
  TRect before = bounds_;
  bounds_ = bounds;
  BoundsChanged(before);
}

void TControl::BoundsChangedByAlign(const TRect&) {}
void TControl::BoundsChanged(const TRect&) {}

// Example: left 256 and width 60 in a client 329 wide record a right gap of 13. Anchored right
// only, the control goes to left 327 when the client grows to 400.
void TControl::UpdateAnchorRule() {
  ruleBounds_ = bounds_;
  ruleClient_ =
      parent_ != nullptr ? TSize{parent_->ClientWidth(), parent_->ClientHeight()} : TSize{};
}

void TControl::RealignParent() {
  if (parent_ != nullptr) parent_->Realign();
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  anchors_ = AnchorsFor(align);
  // Asks for a layout even when the new value is alNone, since the aligned siblings can then take
  // the room given up.
  RealignParent();
}

void TControl::SetAnchors(TAnchors anchors) {
  anchors_ = anchors & kAllAnchors;
  // The new anchors count from where the control stands now, so an unaligned control does not move
  // until the parent's size changes.
  UpdateAnchorRule();
  if (align_ != alNone) RealignParent();
}

void TControl::SetAlignWithMargins(bool on) {
  if (on == alignWithMargins_) return;
  alignWithMargins_ = on;
  if (align_ != alNone) RealignParent();
}

void TControl::SetMargins(const kwui::TMarginValues& margins) {
  if (margins == margins_) return;
  margins_ = margins;
  if (align_ != alNone && alignWithMargins_) RealignParent();
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  if (peer_) peer_->SetText(caption_);
  // The caption serves as the accessible name only while none is set.
  if (access_.name.empty()) PushAccessibility();
  CaptionChanged();
}

void TControl::SetAccessibleRole(kwui::AccessibleRole role) {
  if (role == access_.role) return;
  access_.role = role;
  PushAccessibility();
}

std::string TControl::AccessibleName() const {
  return access_.name.empty() ? kwui::AccessibleCaption(caption_) : access_.name;
}

void TControl::SetAccessibleName(const std::string& name) {
  if (name == access_.name) return;
  access_.name = name;
  PushAccessibility();
}

void TControl::SetAccessibleDescription(const std::string& description) {
  if (description == access_.description) return;
  access_.description = description;
  PushAccessibility();
}

void TControl::PushAccessibility() {
  if (!peer_) return;
  kwui::AccessibleInfo info = access_;
  // Only the copy gets the resolved name; access_.name stays empty so that later captions are
  // still followed.
  info.name = AccessibleName();
  peer_->SetAccessibility(info);
}

int TControl::TabOrder() const {
  if (parent_ == nullptr) return 0;
  const auto& list = parent_->tabList_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TControl::SetTabOrder(int order) {
  if (parent_ == nullptr) return;
  auto& list = parent_->tabList_;
  // Taken out first, so order counts the other controls: in A, B, C, moving A to 1 leaves B, C and
  // gives B, A, C. Negative values are caught before the cast, which would turn them into huge
  // ones.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  std::size_t at = order < 0 ? 0 : std::min(static_cast<std::size_t>(order), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
  parent_->PushTabOrder();
}

void TControl::SetTabStop(bool on) {
  tabStop_ = on;
  if (peer_) peer_->SetTabStop(on);
  if (parent_ != nullptr) parent_->PushTabOrder();
}

void TControl::SetFocus() {
  if (peer_) peer_->SetFocus();
}

TControl* TControl::Root() {
  TControl* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  return c;
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (peer_) peer_->SetVisible(visible_);
  if (align_ != alNone) RealignParent();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (peer_) peer_->SetEnabled(enabled_);
}

void TControl::SetParentFont(bool on) {
  parentFont_ = on;
  // Without a parent only the flag is kept, and SetParent takes the font later.
  if (on) TakeParentFont();
}

void TControl::TakeParentFont() {
  if (parent_ == nullptr) return;
  takingParentFont_ = true;
  font_.Assign(*parent_->Font());
  takingParentFont_ = false;
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  if (peer_) peer_->SetColor(color_);
}

void TControl::PushFont() {
  if (peer_) peer_->SetFont(SpecOf(font_));
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

bool TControl::ShowingInParents() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_) {
    if (!c->visible_ || !c->enabled_) return false;
  }
  return true;
}

void TControl::UserClick() {
  if (!ShowingInParents()) return;
  kwui::DispatchEvent(this, [this] { Click(); });
}

kwui::AlignChild TControl::AlignInput() const {
  kwui::AlignChild c;
  c.align = align_;
  c.anchors = anchors_;
  c.visible = visible_;
  c.withMargins = alignWithMargins_;
  c.margins = margins_;
  c.bounds = bounds_;
  c.ruleBounds = ruleBounds_;
  c.ruleClient = ruleClient_;
  return c;
}

void TControl::PeerClicked() { UserClick(); }
void TControl::PeerCancelPressed() {}
void TControl::PeerClientResized(int, int) {}
void TControl::PeerFrameChanged(const TRect&) {}
void TControl::PeerCloseRequested() {}
void TControl::PeerPainted() {}
bool TControl::PeerClickable() { return OnClick && ShowingInParents(); }

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner, kwui::PeerKind kind) : TControl(owner, kind) {
  // The address registered is that of the TWinControl part, the same one Handle() returns.
  kwui::RegisterWindow(static_cast<void*>(this));
}

TWinControl::~TWinControl() {
  kwui::UnregisterWindow(static_cast<void*>(this));
  // Children that outlive their parent (owned elsewhere) leave it now.
  for (TControl* child : children_) {
    // With parent_ null, the child's destructor does not call RemoveChild on a parent already
    // gone. This matters for owned children too unless they were deleted earlier, as TComponent's
    // destructor runs after this one.
    child->parent_ = nullptr;
    // This control's own peer still exists here, as it goes with the TControl part. Detaching
    // first keeps a toolkit such as Qt from deleting the child's widget along with its parent's.
    if (child->peer_) child->peer_->SetParent(nullptr);
  }
  children_.clear();
  tabList_.clear();
}

void TWinControl::AddChild(TControl* child) {
  children_.push_back(child);
  tabList_.push_back(child);
  PushTabOrder();
}

void TWinControl::RemoveChild(TControl* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  auto it = std::find(tabList_.begin(), tabList_.end(), child);
  if (it != tabList_.end()) {
    tabList_.erase(it);
    PushTabOrder();
  }
  if (child->align_ != alNone) Realign();
}

void TWinControl::PushTabOrder() {
  kwui::ControlPeer* previous = nullptr;
  for (TControl* c : tabList_) {
    // A control without a peer is skipped, so the next one follows the last that has a peer.
    if (c->Peer() == nullptr) continue;
    c->Peer()->SetTabAfter(previous);
    previous = c->Peer();
  }
  // The window's whole keyboard order changes with any of its parts.
  TControl* root = Root();
  if (root->Peer() == nullptr) return;
  std::vector<kwui::ControlPeer*> chain;
  if (auto* top = dynamic_cast<TWinControl*>(root)) {
    for (TControl* c : top->KeyboardOrder())
      if (c->Peer() != nullptr) chain.push_back(c->Peer());
  }
  root->Peer()->SetFocusChain(chain);
}

std::vector<TControl*> TWinControl::KeyboardOrder() const {
  std::vector<TControl*> out;
  if (TabStop()) out.push_back(const_cast<TWinControl*>(this));
  AppendStops(out);
  return out;
}

// Depth first: with A, a panel holding B and C, then D, the order is A, B, C, D, and the panel
// itself comes before B if it is a tab stop.
void TWinControl::AppendStops(std::vector<TControl*>& out) const {
  for (TControl* c : tabList_) {
    if (c->TabStop()) out.push_back(c);
    if (auto* win = dynamic_cast<TWinControl*>(c)) win->AppendStops(out);
  }
}

void TWinControl::ParentFontChanged() {
  for (TControl* child : children_) {
    // Each child's own font callback passes the change further down; a child with its own font
    // stops it for everything inside.
    if (child->parentFont_) child->TakeParentFont();
  }
}

void TWinControl::DisableAlign() { ++alignHeld_; }

void TWinControl::EnableAlign() {
  // Holds nest: after two DisableAlign calls only the second EnableAlign can lay out, and only if
  // a layout was asked for meanwhile. An extra call at 0 does nothing.
  if (alignHeld_ > 0 && --alignHeld_ == 0 && alignPending_) Realign();
}

void TWinControl::Realign() {
  // Also catches calls that a child's bounds change makes during a pass, which would otherwise
  // recurse; the loop below sees the flag and goes round again.
  if (alignHeld_ > 0 || aligning_) {
    alignPending_ = true;
    return;
  }
  aligning_ = true;
  // A pass can change what the next one sees (a wrapped label that grows with its width), so
  // lay out again while something asked for it; a few passes always settle.
  for (int pass = 0; pass < 4; ++pass) {
    alignPending_ = false;
    std::vector<kwui::AlignChild> inputs;
    inputs.reserve(children_.size());
    for (const TControl* child : children_) inputs.push_back(child->AlignInput());
    std::vector<TControl*> kids = children_;  // a handler may not change the list meanwhile
    std::vector<TRect> placed =
        kwui::AlignControls(TSize{ClientWidth(), ClientHeight()}, AlignArea(), inputs);
    // Results come back in the order of inputs, so placed[i] belongs to kids[i].
    for (std::size_t i = 0; i < kids.size() && i < placed.size(); ++i)
      kids[i]->SetAlignedBounds(placed[i]);
    if (!alignPending_) break;
  }
  alignPending_ = false;
  aligning_ = false;
}

void TWinControl::BoundsChanged(const TRect& before) {
  // Children's bounds are relative to this control, so a mere move needs no layout.
  if (before.width != Width() || before.height != Height()) Realign();
}
