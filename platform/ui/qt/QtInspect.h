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
};

WidgetState Inspect(const TControl* control);
// A left-button press and release in the middle of the control's widget.
bool SimulateClick(TControl* control);
// The window's close request, as its close box sends it.
bool SimulateCloseBox(TForm* form);
// Resizes the form's window as the user would; resize events are delivered before it returns.
bool SimulateResize(TForm* form, int clientWidth, int clientHeight);
// The text the widget's font would render: true when every character has a glyph in the
// resolved font (or its fall-backs), so nothing shows as a box.
bool RendersAllGlyphs(const TControl* control);

}  // namespace kwui::qt
