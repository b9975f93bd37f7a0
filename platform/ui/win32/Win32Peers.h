// The windows behind the layer's controls and the window timer behind TTimer. Only files in
// this folder include it.
//
// A form is a top-level window of the class KwuiForm; panels, speed buttons, buttons and labels
// are owner-drawn child windows of the class KwuiControl, painted in the skin's colours (see
// Win32Skin.h); the memo is a multi-line EDIT control. Keyboard: a form works as a dialog
// (IsDialogMessage): Tab walks the tab stops (buttons, and speed buttons and labels made tab
// stops) in sibling order through the panels; Space, Return and Enter press the focused button
// or link; Escape reaches the form's sink. Accessibility: each window of ours answers
// WM_GETOBJECT with the system's standard object for it, with the role, name, description and
// default action the control gave (Win32Accessible.h); a status control raises
// EVENT_SYSTEM_ALERT when it shows. Every window gets its font with
// WM_SETFONT and answers WM_GETFONT. The peer keeps the layer's values (96 dots per inch) and
// scales them to its window's dots per inch when it applies them.
// Start-up cost: a control's window is made when it first gets a parent, in that parent and
// with its bounds, text, style and visibility at that time (a control taken off its parent
// later sits in the back end's hidden park window). While a control's form is hidden, its
// bounds are kept and applied once, before the form shows (or when its window is inspected);
// nothing is invalidated that is not on the screen, and nothing is sent again that the window
// already has (bounds, visibility, font, place among its siblings).
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

#include "platform/ui/Backend.h"
#include "platform/ui/win32/Win32Fonts.h"

namespace kwui::win32 {

class Win32Backend;

class Win32ControlPeer final : public ControlPeer {
 public:
  Win32ControlPeer(Win32Backend& backend, PeerKind kind, ControlSink& sink);
  ~Win32ControlPeer() override;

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
  void SetMinClientSize(const TSize& size) override;
  void SetIcon(const std::string& resource) override;

  // The control's window; null while it has never had a parent.
  HWND Window() const { return window_; }
  // Applies bounds kept while the form was hidden, so that the window is where the layer put it.
  void ApplyPendingBounds();
  PeerKind Kind() const { return kind_; }
  const std::string& SkinSection() const { return section_; }
  const std::string& GlyphName() const { return glyph_; }
  bool WordWrap() const { return wrap_; }
  // The font the layer asked for, as resolved (null before the first SetFont).
  const ResolvedFont* Font() const { return font_; }
  // The colour the control is filled with (labels: their parent's).
  COLORREF Background() const;
  int Dpi() const;
  // The user's pointer is over the control / holds it pressed (buttons).
  bool Hot() const { return hot_; }
  bool Pressed() const { return pressed_; }
  const AccessibleInfo& Accessibility() const { return access_; }
  // A form's control that had the focus when the form was last deactivated (or that SetFocus
  // named while it was inactive): the focus goes back there on activation.
  HWND LastFocus() const { return lastFocus_; }
  // Whether a press (click, Space, Return, a screen reader's default action) does something:
  // buttons and links.
  bool Pressable() const;
  // What a press does: the control's click, as the mouse gives it.
  void PressNow() { sink_->PeerClicked(); }

  // Applies bounds and font again at the window's present dots per inch (after it moved to a
  // monitor of another density).
  void ApplyDpi();
  // Paints the control into dc (a buffer of its client size).
  void Paint(HDC dc, const RECT& client);

  // The peer of a window of this back end, or null.
  static Win32ControlPeer* FromWindow(HWND window);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  Win32Backend* backend_;
  PeerKind kind_;
  ControlSink* sink_;
  HWND window_ = nullptr;
  Win32ControlPeer* parent_ = nullptr;
  TRect bounds_;
  std::wstring text_;
  bool visible_ = true;
  bool enabled_ = true;
  bool boundsPending_ = false;  // bounds_ not yet applied: the form is hidden
  bool fontSet_ = false;
  FontRequest spec_;
  const ResolvedFont* font_ = nullptr;
  HFONT windowFont_ = nullptr;   // what WM_SETFONT set last (our window class)
  HFONT appliedFont_ = nullptr;  // what ApplyFont sent last
  TColor color_ = clDefault;
  std::string section_;
  bool wrap_ = false;
  TTextLayout layout_ = tlTop;
  TBevelCut bevel_ = bvRaised;
  std::string glyph_;
  TBorderIcons borderIcons_ = 0;
  bool hot_ = false;
  bool pressed_ = false;
  bool applying_ = false;     // the peer itself is moving or sizing its window: report nothing
  HWND lastFocus_ = nullptr;  // a form's control that had the focus when it was deactivated
  bool tabStop_ = false;
  AccessibleInfo access_;
  TSize minClient_;          // a form's smallest client size, layer pixels
  HICON bigIcon_ = nullptr;  // a form's icons from the program's resources
  HICON smallIcon_ = nullptr;

  void CreateWindowFor(HWND parent);
  // Makes the window now if it has none yet: inside the parent's window, or in the park.
  void EnsureWindow();
  // The top of the chain of parents (this control when it has none).
  const Win32ControlPeer* Root() const;
  // The control's form is shown / the control and all its parents are shown.
  bool FormShown() const;
  bool OnScreen() const;
  // Invalidates the window, unless it is not on the screen (showing paints it whole).
  void Invalidate();
  void ShowChild(bool show);
  void ApplyBounds();
  // Moves a child's window to bounds_ now (nothing when it is there already).
  void MoveChild();
  void ApplyFont();
  void ApplyFormStyle();
  DWORD FormStyle() const;
  bool TakesClicks() const;
  bool IsButton() const { return kind_ == PeerKind::kSpeedButton || kind_ == PeerKind::kButton; }
  void ReportFormSize();
  // A form's focus on activation: back to where it was, or the first control that takes it.
  void FocusFirst();
  void Press();
  void Release(bool click);
  bool IsPressKey(WPARAM key) const;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleForm(UINT message, WPARAM wParam, LPARAM lParam);
  void PaintPanel(HDC dc, const RECT& r);
  void PaintButton(HDC dc, const RECT& r);
  void PaintLabel(HDC dc, const RECT& r);
  COLORREF TextColor(COLORREF fallback) const;
};

class Win32TimerPeer final : public TimerPeer {
 public:
  Win32TimerPeer(Win32Backend& backend, TimerSink& sink);
  ~Win32TimerPeer() override;
  void Start(int interval) override;
  void Stop() override;

  // WM_TIMER for this timer: an event that came early (the system's timer granularity) waits
  // for the rest; on time, the timer fires and runs again for a full interval.
  void Elapsed();

 private:
  using Clock = std::chrono::steady_clock;
  Win32Backend* backend_;
  TimerSink* sink_;
  UINT_PTR id_;
  int interval_ = 0;
  bool running_ = false;
  Clock::time_point due_;
};

}  // namespace kwui::win32
