// The Qt widgets behind the window layer's controls and timers: one peer class per kind of
// object, each owning its widget (or timer). Only files in this folder include it.
//
// The widgets are placed absolutely (the neutral align engine computes every position); each
// carries the dynamic property "skinSection", for panels "bevel" ("raised", "lowered", "none"),
// and for links "link" (true), which the skin's style sheet selects on.
// Keyboard: Space, Return and Enter press the focused button or link; Escape anywhere in a form
// goes to the form's sink. Focused labels draw their own focus ring; buttons take theirs from
// the skin. Accessibility: every widget of ours has an accessible interface that reports the
// control's role, name and description, offers the press action on buttons and links, lists
// only shown children, and raises an alert when a status control shows.
#pragma once

#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"

namespace kwui::qt {

// The peer of one control: its widget and what it must remember about it.
class QtControlPeer final : public ControlPeer {
 public:
  QtControlPeer(PeerKind kind, ControlSink& sink);
  ~QtControlPeer() override;

  void SetParent(ControlPeer* parent) override;
  void SetBounds(const TRect& bounds) override;
  void SetText(const std::string& text) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void SetFont(const FontRequest& font) override;
  void SetColor(TColor color) override;
  void SetSkinSection(const std::string& section) override;
  void SetWordWrap(bool wrap) override;
  void SetTextLayout(TTextLayout layout) override;
  void SetBevel(TBevelCut outer) override;
  void SetGlyph(const std::string& resource) override;
  void SetTabStop(bool tabStop) override;
  void SetTabAfter(ControlPeer* previous) override;
  void SetBorderIcons(TBorderIcons icons) override;
  TSize TextExtent(const std::string& text, bool wrap, int width) override;
  void RepaintNow() override;
  TRect Frame() override;
  void SetAccessibility(const AccessibleInfo& info) override;
  void SetFocus() override;
  void SetFocusChain(const std::vector<ControlPeer*>& chain) override;
  void SetMinClientSize(const TSize& size) override;
  void SetIcon(const std::string& resource) override;

  QWidget* Widget() const { return widget_.data(); }
  PeerKind Kind() const { return kind_; }

  // Sets every live peer's font again. Re-styling a widget (a new skin, a new skin section)
  // gives it back the font it had when it was first styled; the program's font must win.
  static void ReapplyFonts();

 private:
  PeerKind kind_;
  ControlSink* sink_;
  QPointer<QWidget> widget_;
  bool visible_ = true;
  bool fontSet_ = false;
  FontRequest font_;
  TColor fontColor_ = clWindowText;
  TColor color_ = clDefault;

  void Restyle();
  void Announce();
  void ApplyColors();
  void ApplyFont();
};

class QtTimerPeer final : public TimerPeer {
 public:
  explicit QtTimerPeer(TimerSink& sink);
  void Start(int interval) override;
  void Stop() override;

 private:
  std::unique_ptr<QTimer> timer_;
};

// The widget of a control's peer, or null (no peer, or not a Qt one).
QWidget* WidgetOf(const ControlPeer* peer);

// The icon of an image resource in every size the program carries: ":/<resource>/<N>x<N>.png"
// for N of 16, 22, 24, 32, 48, 64, 128 and 256 (none found: an empty icon).
QIcon IconFromResource(const std::string& resource);

// Qt text from the layer's UTF-8, with "\r\n" shown as a line break.
QString ToQt(const std::string& text);

}  // namespace kwui::qt
