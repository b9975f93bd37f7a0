// The seam between the toolkit-neutral window layer and a window toolkit: the peer interfaces a
// back end implements, the slot that holds the installed back end, and TUiBackend, the object a
// program makes to use the back end it was linked with.
//
//   int main() {
//     TUiBackend ui;                 // the toolkit this program links (kw::ui_qt on POSIX)
//     Application->Initialize();
//     ...
//   }
//
// Every control of the neutral layer keeps its own properties and, when a back end is installed
// at its creation, a peer that mirrors them in a real widget; the peer reports user input back
// through the control's sink. With no back end there are no peers: properties are kept, nothing
// is shown, pumping messages does nothing and the screen is 0 by 0.
// Texts handed to peers are UTF-8. Peers never raise; the sink calls a peer makes run the
// program's handlers and catch whatever they raise (the application's exception display shows
// it), so no exception ever crosses the toolkit's event loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Accessibility.h"
#include "platform/ui/UiTypes.h"

namespace kwui {

// The widget kinds the layer asks a back end for.
enum class PeerKind { kForm, kPanel, kSpeedButton, kButton, kLabel, kMemo };

struct FontRequest {
  std::string name;  // family, UTF-8
  int height = -11;  // as TFont: negative is the character height in pixels
  TColor color = clWindowText;
  TFontStyles style = 0;
};

// What a peer reports to its control.
class ControlSink {
 public:
  // The user clicked the control (released the primary button over it).
  virtual void PeerClicked() = 0;
  // A form's client area now has this size (the user or the window manager resized it).
  virtual void PeerClientResized(int width, int height) = 0;
  // A form's outer frame now has this place and size on the screen.
  virtual void PeerFrameChanged(const TRect& frame) = 0;
  // The user asked a form to close (its close box, the system menu, the window manager).
  // The control decides; the peer closes nothing by itself.
  virtual void PeerCloseRequested() = 0;
  // The peer has painted itself (forms report this; a back end may report it once).
  virtual void PeerPainted() = 0;
  // Whether a click on the control would do something now (it has a click handler and takes
  // clicks): a back end shows the link cursor over a label that answers true.
  virtual bool PeerClickable() = 0;
  // The user pressed Escape in a form (on whichever of its controls had the focus).
  virtual void PeerCancelPressed() = 0;

 protected:
  ~ControlSink() = default;
};

// One widget of the back end.
class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  // Places this widget inside parent's widget (null: a top-level window or none).
  virtual void SetParent(ControlPeer* parent) = 0;
  // Bounds relative to the parent's client area; for a form the client size, and its left and
  // top as the screen position of its frame.
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetFont(const FontRequest& font) = 0;
  virtual void SetColor(TColor color) = 0;
  // The skin section the control is drawn with ("PANEL", "BUTTON", ...; "" none).
  virtual void SetSkinSection(const std::string& section) = 0;
  virtual void SetWordWrap(bool wrap) = 0;
  virtual void SetTextLayout(TTextLayout layout) = 0;
  // A panel's outer bevel.
  virtual void SetBevel(TBevelCut outer) = 0;
  // A button's glyph: the image resource's name ("" none), see TImageList.
  virtual void SetGlyph(const std::string& resource) = 0;
  // Keyboard focus: whether the control takes it and which sibling it follows (null: first).
  virtual void SetTabStop(bool tabStop) = 0;
  virtual void SetTabAfter(ControlPeer* previous) = 0;
  // A form's title-bar buttons.
  virtual void SetBorderIcons(TBorderIcons icons) = 0;
  // The size the text takes in this control's font: one line unless wrap, then wrapped at
  // width. Empty text gives the height of one line and width 0.
  virtual TSize TextExtent(const std::string& text, bool wrap, int width) = 0;
  // Paints what is pending now, before returning.
  virtual void RepaintNow() = 0;
  // The screen size of a form's outer frame (its client size while it has none).
  virtual TRect Frame() = 0;

  // The members below have a default that does nothing, for a back end that lacks the feature.
  // What assistive technology is told about the control (see Accessibility.h). A kStatus
  // control is announced whenever it becomes visible.
  virtual void SetAccessibility(const AccessibleInfo& info) { (void)info; }
  // Gives the control the keyboard focus (within its window, when the window is not active).
  virtual void SetFocus() {}
  // A form's keyboard order, first to last, over every control that takes the focus with Tab
  // (controls of nested containers included); Shift-Tab walks it backwards.
  virtual void SetFocusChain(const std::vector<ControlPeer*>& chain) { (void)chain; }
  // The smallest client size the user can give a form (0 by 0: none).
  virtual void SetMinClientSize(const TSize& size) { (void)size; }
  // A form's title-bar and task-bar icon: the image resource's name ("" the toolkit's own); a
  // back end takes every size that it finds of it (16 to 256 pixels).
  virtual void SetIcon(const std::string& resource) { (void)resource; }
};

class TimerSink {
 public:
  virtual void PeerTimer() = 0;

 protected:
  ~TimerSink() = default;
};

class TimerPeer {
 public:
  virtual ~TimerPeer() = default;
  // Starts (or restarts from now) a repeating timer; the first event comes interval ms from now.
  virtual void Start(int interval) = 0;
  virtual void Stop() = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::unique_ptr<ControlPeer> CreateControl(PeerKind kind, ControlSink& sink) = 0;
  virtual std::unique_ptr<TimerPeer> CreateTimer(TimerSink& sink) = 0;
  // Handles every pending event, then returns.
  virtual void ProcessMessages() = 0;
  // Runs the event loop until QuitLoop; returns at once when QuitLoop came first.
  virtual void RunLoop() = 0;
  virtual void QuitLoop() = 0;
  virtual TSize PrimaryScreenSize() = 0;
  // A modal message box with an error icon and an OK button.
  virtual void ShowMessageBox(const std::string& title, const std::string& text) = 0;
  // Applies a named skin to every widget ("" takes the skin off); false when it is unknown.
  virtual bool ApplySkin(const std::string& skinName) = 0;
  // Shows the busy cursor over every window of the program (true) or the usual one again, at
  // once: the change is on the screen before this returns, though no events are handled.
  virtual void SetBusyCursor(bool busy) { (void)busy; }
  // The name of the program's desktop entry without ".desktop" ("kr.quorvel.Quorvel"), by which
  // a desktop (Wayland's in particular) finds the program's icon and name.
  virtual void SetDesktopFileName(const std::string& name) { (void)name; }
};

// The installed back end, or null.
Backend* CurrentBackend();
// Installs backend (null: none) and returns the one installed before. Controls keep the back
// end they were made with; install before making any.
Backend* InstallBackend(Backend* backend);

}  // namespace kwui

// Makes the toolkit this program was linked with (kw::ui_qt on POSIX) the installed back end for
// its lifetime. Defined by the back-end library, not by kw::ui: a program that makes none simply
// has no windows. Before it goes, the application's forms are deleted while the toolkit still
// stands. One at a time.
// When the toolkit finds no display to open windows on (no DISPLAY or WAYLAND_DISPLAY, or a
// server that does not answer), the constructor does not return: it hands noDisplayLine to
// kwbase::Diagnose (standard error unless a handler is installed), nothing else, and ends the
// process with exit status 1.
class TUiBackend {
 public:
  TUiBackend() : TUiBackend(std::string("no display: set DISPLAY or WAYLAND_DISPLAY")) {}
  explicit TUiBackend(const std::string& noDisplayLine);
  ~TUiBackend();
  TUiBackend(const TUiBackend&) = delete;
  TUiBackend& operator=(const TUiBackend&) = delete;

 private:
  std::unique_ptr<kwui::Backend> backend_;
  kwui::Backend* previous_;
};
