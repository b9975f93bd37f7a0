// What the Qt widgets behind the controls show, and user input sent to them, for the window
// tests (target kw::ui_qt_inspect, which the program does not link). Plain types only, so callers
// include no Qt header.
//
//   kwui::qt::SimulateClick(form->btnClose);        // a press and release in its middle
//   kwui::qt::WidgetState s = kwui::qt::Inspect(form->lblMsg);
//   EXPECT_TRUE(s.visible);
//
// Errors: none raise; a control without a Qt widget gives false, or a state with exists false.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

class TControl;
class TForm;

namespace kwui::qt {

struct WidgetState {
  bool exists = false;
  bool visible = false;    // shown on the screen (the widget and all its parents)
  bool hidden = true;      // explicitly hidden (the widget itself)
  TRect geometry;          // relative to the parent widget; a window's client area
  std::string text;        // caption or title, UTF-8
  std::string fontFamily;  // the family actually used
  std::string fontAsked;   // the family asked for
  int fontPixelSize = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool wordWrap = false;
  std::string skinSection;
  bool hasIcon = false;
  bool takesFocus = false;  // reachable with the Tab key
  std::string windowTitle;
  bool minimizeButton = false;
  bool maximizeButton = false;
  bool closeButton = false;
  bool focused = false;        // the focus widget of its window
  std::vector<int> iconSizes;  // a window's icon: the square sizes it has, smallest first
  bool pointingHand = false;   // the hand cursor shows over it
  // What assistive technology reads (Qt's accessible interface of the widget).
  std::string accessibleRole;  // "window", "pane", "button", "label", "link", "notification",
                               // "text" or "other"
  std::string accessibleName;
  std::string accessibleDescription;
  std::vector<std::string> accessibleActions;
  bool accessibleInvisible = true;  // the interface's invisible state
  // The accessible children of this widget: the accessible names of those that are ours.
  std::vector<std::string> accessibleChildren;
};

WidgetState Inspect(const TControl* control);
// A left-button press and release in the middle of the control's widget.
bool SimulateClick(TControl* control);
// The window's close request, as its close box sends it.
bool SimulateCloseBox(TForm* form);
// Resizes the form's window as the user would; resize events are delivered before it returns.
bool SimulateResize(TForm* form, int clientWidth, int clientHeight);
// Makes the form's window the active one, so that focus and key presses reach it as they reach
// the window a user works in.
bool Activate(TForm* form);
// Qt's codes of the keys the window tests press (Qt::Key_Escape, ...).
inline constexpr int kKeyEscape = 0x01000000;
inline constexpr int kKeyTab = 0x01000001;
inline constexpr int kKeyReturn = 0x01000004;
inline constexpr int kKeyEnter = 0x01000005;
inline constexpr int kKeySpace = 0x20;

// A key press and release as the keyboard sends them to the focused control of the form's
// window (the window itself when none has the focus). key is a Qt key code (above); shift
// adds the Shift modifier.
bool SimulateKey(TForm* form, int key, bool shift = false);
// The control of form whose widget has the focus (null: none of them).
TControl* FocusedControl(TForm* form);
// Runs the accessible interface's press action, as a screen reader does.
bool AccessiblePress(TControl* control);
// Whether the busy cursor is showing over the program's windows.
bool BusyCursorShown();
// The contrast (1 to 21, as WCAG counts it) between the control's focused and unfocused look
// along its edges: the smallest, over the four edges (two pixels deep), of the contrast that
// three quarters of the edge reach between the pixel drawn with and without the focus. Gives 0
// when the control has no widget, cannot take the focus, or does not get it.
double FocusRingContrast(TControl* control);
// Writes the widget (a window with its children) as a PNG file; false when it cannot.
bool SaveRender(const TControl* control, const std::string& path);

// The text the widget's font would render: true when every character has a glyph in the
// resolved font (or its fall-backs), so nothing shows as a box.
bool RendersAllGlyphs(const TControl* control);

}  // namespace kwui::qt
