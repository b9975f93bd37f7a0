// TControl and TWinControl: what every control of a form has (bounds, alignment, anchors, margins,
// caption, hint, visibility, font, click event) and the containers that lay their children out.
//
//   auto* panel = new TsPanel(form);
//   panel->SetParent(form);
//   panel->SetBounds(0, 0, 329, 229);
//   panel->SetAlign(alClient);
//   auto* close = new TsButton(form);
//   close->SetParent(panel);
//   close->SetBounds(256, 198, 60, 25);
//   close->SetAnchors(akRight | akBottom);     // follows the bottom-right corner on a resize
//
// Bounds are relative to the parent's client area. Placing a control by hand (SetBounds,
// SetLeft, ...) also records its anchor rule; the parent's align engine (AlignEngine.h) places
// aligned and anchored children whenever the parent's size or a child's alignment changes.
// Captions and hints are UTF-8 texts kept byte for byte (a caption may hold "\r\n"; a back end
// shows a carriage return before a line feed as nothing). The hint is data for the program: the
// layer never shows it as a tooltip.
// A control's font follows its parent's (ParentFont) until the control's own font is changed.
// Keyboard: every control has a place in its parent's tab order (creation order unless set) and
// takes the focus with Tab when it is a tab stop (buttons and memos are at creation; labels and
// speed buttons only when asked). The form's keyboard order walks the tab orders depth first:
// a container's stops come where the container stands in its parent's order.
// Assistive technology reads each control by its role, its name (AccessibleCaption of the
// caption unless a name is set) and its description.
// Events raised by a user's action run through DispatchEvent: what the handler raises goes to the
// application's exception display, never to the toolkit. Errors: nothing here raises.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlignEngine.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Component.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowHandle.h"

class TWinControl;

class TControl : public TComponent, protected kwui::ControlSink {
 public:
  TControl(TComponent* owner, kwui::PeerKind kind);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  // Moves the control into parent (null: out of any); its anchor rule is taken again.
  void SetParent(TWinControl* parent);

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.width; }
  int Height() const { return bounds_.height; }
  TRect BoundsRect() const { return bounds_; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, bounds_.top, bounds_.width, bounds_.height); }
  void SetTop(int top) { SetBounds(bounds_.left, top, bounds_.width, bounds_.height); }
  void SetWidth(int width) { SetBounds(bounds_.left, bounds_.top, width, bounds_.height); }
  void SetHeight(int height) { SetBounds(bounds_.left, bounds_.top, bounds_.width, height); }
  // The client area's size; the control's own size unless a class says otherwise.
  virtual int ClientWidth() const { return bounds_.width; }
  virtual int ClientHeight() const { return bounds_.height; }

  TAlign Align() const { return align_; }
  // Also sets the anchors that go with the alignment, as the platform does: top gives left, top
  // and right; bottom left, right and bottom; left gives left, top and bottom; right right, top
  // and bottom; client all four; none left and top. Set other anchors afterwards if needed.
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);
  bool AlignWithMargins() const { return alignWithMargins_; }
  void SetAlignWithMargins(bool on);
  // 3 on each side at creation; used while AlignWithMargins is on.
  const kwui::TMarginValues& Margins() const { return margins_; }
  void SetMargins(const kwui::TMarginValues& margins);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  TFont* Font() { return &font_; }
  const TFont* Font() const { return &font_; }
  bool ParentFont() const { return parentFont_; }
  // true: take the parent's font now and follow it.
  void SetParentFont(bool on);
  TColor Color() const { return color_; }
  void SetColor(TColor color);

  // Position in the parent's keyboard order (0 first); values past the end go last.
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool on);
  // Gives the control the keyboard focus (nothing without a peer).
  void SetFocus();
  // Whether it and every parent are visible and enabled.
  bool CanFocus() const { return ShowingInParents(); }
  // Whether Escape in the control's form presses it (TsButton's Cancel).
  virtual bool IsCancel() const { return false; }

  kwui::AccessibleRole AccessibleRole() const { return access_.role; }
  void SetAccessibleRole(kwui::AccessibleRole role);
  // The name read out: the one set, or AccessibleCaption(Caption()) while none is set ("").
  std::string AccessibleName() const;
  void SetAccessibleName(const std::string& name);
  const std::string& AccessibleDescription() const { return access_.description; }
  void SetAccessibleDescription(const std::string& description);

  TNotifyEvent OnClick;
  // Runs OnClick (nothing when unset). What it raises passes to the caller.
  virtual void Click();
  // What a user's click does: Click() through DispatchEvent. A control that is invisible or
  // disabled (itself or a parent) takes no click.
  void UserClick();

  // The back end's widget, or null (no back end, or none when the control was made).
  kwui::ControlPeer* Peer() const { return peer_.get(); }

 protected:
  // ControlSink: a click reaches UserClick; the form overrides the rest.
  void PeerClicked() override;
  void PeerClientResized(int width, int height) override;
  void PeerFrameChanged(const TRect& frame) override;
  void PeerCloseRequested() override;
  void PeerPainted() override;
  bool PeerClickable() override;
  void PeerCancelPressed() override;

  // Hooks for derived classes.
  virtual void CaptionChanged() {}
  virtual void FontChanged() {}
  // The align engine moved or sized the control (not a placement by hand).
  virtual void BoundsChangedByAlign(const TRect& before);
  // Bounds changed in any way; TWinControl lays its children out again.
  virtual void BoundsChanged(const TRect& before);

  // Places the control as the align engine does: no new anchor rule.
  void SetAlignedBounds(const TRect& bounds);
  // Takes bounds the peer reports (the user moved or sized a window): nothing goes back to the
  // peer, and no new anchor rule.
  void SetBoundsFromPeer(const TRect& bounds);
  void PushFont();
  void PushAccessibility();
  bool ShowingInParents() const;
  // The top of the parent chain (this control when it has no parent).
  TControl* Root();

  kwui::AlignChild AlignInput() const;

 private:
  friend class TWinControl;

  TWinControl* parent_ = nullptr;
  TRect bounds_;
  TRect ruleBounds_;
  TSize ruleClient_;
  TAlign align_ = alNone;
  TAnchors anchors_ = kDefaultAnchors;
  bool alignWithMargins_ = false;
  kwui::TMarginValues margins_;
  std::string caption_;
  std::string hint_;
  bool visible_ = true;
  bool enabled_ = true;
  TFont font_;
  bool parentFont_ = true;
  bool takingParentFont_ = false;
  TColor color_ = clDefault;
  bool tabStop_ = false;
  kwui::AccessibleInfo access_;  // name: the one set ("" none)
  std::unique_ptr<kwui::ControlPeer> peer_;

  void UpdateAnchorRule();
  void RealignParent();
  void TakeParentFont();
};

class TWinControl : public TControl {
 public:
  TWinControl(TComponent* owner, kwui::PeerKind kind);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(children_.size()); }
  TControl* Controls(int index) const { return children_.at(static_cast<std::size_t>(index)); }

  // The tab stops in keyboard order, this control's own first when it is one (see above).
  std::vector<TControl*> KeyboardOrder() const;

  // The window handle (stays the same for the control's life; see WindowHandle.h).
  HWND Handle() const { return reinterpret_cast<HWND>(const_cast<TWinControl*>(this)); }

  // Lays the children out now (nothing while alignment is held).
  void Realign();
  // Holds and releases alignment; the last EnableAlign lays out once what changed meanwhile.
  void DisableAlign();
  void EnableAlign();

 protected:
  // The part of the client area the aligned children fill: all of it here; TsPanel takes its
  // bevel off.
  virtual TRect AlignArea() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }
  void BoundsChanged(const TRect& before) override;

 private:
  friend class TControl;

  std::vector<TControl*> children_;
  std::vector<TControl*> tabList_;
  int alignHeld_ = 0;
  bool aligning_ = false;
  bool alignPending_ = false;

  void AddChild(TControl* child);
  void RemoveChild(TControl* child);
  void PushTabOrder();
  void AppendStops(std::vector<TControl*>& out) const;
  void ParentFontChanged();
};

namespace kwui {
// Runs a handler for a user's action: whatever it raises goes to the application's exception
// display (Application->HandleException(sender)) and goes no further.
void DispatchEvent(TObject* sender, const std::function<void()>& handler);
}  // namespace kwui
