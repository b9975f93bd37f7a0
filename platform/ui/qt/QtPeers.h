// The Qt widgets behind the window layer's controls and timers: one peer class per kind of
// object, each owning its widget (or timer). Only files in this folder include it.
//
// The widgets are placed absolutely (the neutral align engine computes every position); each
// carries the dynamic property "skinSection" and, for panels, "bevel" ("raised", "lowered",
// "none"), which the skin's style sheet selects on.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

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
  void SetFont(const FontSpec& font) override;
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
  FontSpec font_;
  TColor fontColor_ = clWindowText;
  TColor color_ = clDefault;

  void Restyle();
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

// Qt text from the layer's UTF-8, with "\r\n" shown as a line break.
QString ToQt(const std::string& text);

}  // namespace kwui::qt
