// What the windows behind the controls show, and user input sent to them through their message
// queues, for tests and for screenshots of the program under the Win32 back end. Plain types
// only, so callers include no Windows header. Part of the test-only library
// kw_ui_win32_inspect, which the program does not link.
//
//   kwui::win32::SimulateClick(form->btnClose);     // a press and release in its middle
//   kwui::win32::WindowState s = kwui::win32::Inspect(form->lblMsg);
//   EXPECT_TRUE(s.visible);
//
// Errors: none raise; a control without a Win32 window gives false, or a state with exists
// false. Geometry is in the layer's pixels (96 dots per inch).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/UiTypes.h"

class TControl;
class TForm;

namespace kwui::win32 {

struct WindowState {
  bool exists = false;
  bool visible = false;  // shown on the screen (the window and all its parents)
  bool hidden = true;    // explicitly hidden (the window itself)
  bool enabled = false;
  TRect geometry;           // relative to the parent's client area; a form: its client area
  std::string text;         // the window's text, UTF-8
  std::string windowClass;  // "KwuiForm", "KwuiControl", "EDIT"
  std::string fontAsked;    // the family the layer asked for
  std::string fontFace;     // the face handed to CreateFontW
  std::string fontUsed;     // the face GDI selected for the window's font (WM_GETFONT)
  int fontCharset = -1;
  int fontPixelSize = 0;  // character height, layer pixels
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool wordWrap = false;
  std::string skinSection;
  bool hasGlyph = false;    // a button whose glyph resource was found and decoded
  bool takesFocus = false;  // reachable with the Tab key
  bool focused = false;     // has the keyboard focus now
  bool linkCursor = false;  // the hand shows while the pointer is over it
  std::string windowTitle;  // a form's caption (the task bar shows the same)
  bool minimizeButton = false;
  bool maximizeButton = false;
  bool closeButton = false;
  bool hasIcon = false;         // a form: big and small icons set on the window (WM_GETICON)
  std::uint32_t edgePixel = 0;  // the colour on the screen one pixel in from the middle of the
                                // left edge, 0x00BBGGRR
  bool busyCursor = false;      // the busy cursor shows while the pointer is over it
  // What Active Accessibility reports for the window's client object (AccessibleObjectFromWindow).
  std::string accessibleRole;  // "push button", "link", "static text", "alert", "pane", "client",
                               // "text" or "other"
  std::string accessibleName;
  std::string accessibleDescription;
  std::string accessibleDefaultAction;
  bool accessibleInvisible = true;
  bool accessibleFocusable = false;
  bool accessibleLinked = false;
};

// The virtual-key codes the window tests press.
inline constexpr int kVkTab = 0x09;
inline constexpr int kVkReturn = 0x0D;
inline constexpr int kVkEscape = 0x1B;
inline constexpr int kVkSpace = 0x20;

WindowState Inspect(const TControl* control);
// WM_LBUTTONDOWN and WM_LBUTTONUP in the middle of the control's window, sent as the system
// sends them: only to a window that is visible and enabled. True when the control has a window.
bool SimulateClick(TControl* control);
// The close box: WM_SYSCOMMAND with SC_CLOSE, which the system turns into WM_CLOSE.
bool SimulateCloseBox(TForm* form);
// Sizes the form's frame so its client area is the given size (layer pixels), as the user
// would, and handles the messages that follow before returning.
bool SimulateResize(TForm* form, int clientWidth, int clientHeight);
// True when every character of the window's text (line breaks aside) has a glyph in the font
// the window draws with (GetGlyphIndicesW), so nothing shows as a box.
bool RendersAllGlyphs(const TControl* control);
// Makes the form's window the active one, as the user's click on it does.
bool Activate(TForm* form);
// A key's press and release posted to the window with the keyboard focus (the form's window
// when none of its controls has it), handled by the message loop as typed keys are (the dialog
// manager first); shift holds the Shift key meanwhile.
bool SimulateKey(TForm* form, int virtualKey, bool shift = false);
// The control of form whose window has the keyboard focus (null: none of them).
TControl* FocusedControl(TForm* form);
// The default action of the control's accessible object, as a screen reader runs it; the
// messages that follow are handled before it returns.
bool AccessiblePress(TControl* control);
// Alerts (EVENT_SYSTEM_ALERT) raised for the control's window since WatchAlerts was first
// called.
void WatchAlerts();
int AlertsRaised(const TControl* control);

// Saves what the control's window shows on the screen (a form: its client area) as a 24-bit BMP.
bool GrabToBmp(const TControl* control, const std::string& path);

}  // namespace kwui::win32
