// What assistive technology (a screen reader, a magnifier) is told about a control: its role, its
// name and its description, and the rule that turns a caption into a name.
//
//   button->SetCaption("구  글");          // spread out for the eye
//   kwui::AccessibleCaption("구  글");     // "구글": one word for the ear
//   link->SetAccessibleRole(kwui::AccessibleRole::kLink);
//
// A back end maps the roles to its toolkit's (Qt's accessibility interfaces, the Windows
// standard control roles). Errors: none; plain values and a pure function.
#pragma once

#include <string>
#include <string_view>

namespace kwui {

enum class AccessibleRole {
  kDefault,  // the kind's own: window, panel, push button, static text, editable text
  kLink,     // opens something when pressed: the link role, a press action, a hand cursor
  kStatus,   // a message that appears by itself: announced each time it is shown
};

struct AccessibleInfo {
  AccessibleRole role = AccessibleRole::kDefault;
  std::string name;         // UTF-8; "" leaves the toolkit's own (a window's title)
  std::string description;  // UTF-8; "" none
  friend bool operator==(const AccessibleInfo&, const AccessibleInfo&) = default;
};

// The name a caption is read as. Blanks are space, tab, CR and LF. Blanks at either end go. Inside,
// a single blank stays, and so does a run that holds a line break (as one space); any other run
// of two or more (spacing that spreads a short caption for the eye, "구  글") goes entirely.
// Bytes above 127 are kept as they are (UTF-8 passes through); "" gives "".
std::string AccessibleCaption(std::string_view caption);

}  // namespace kwui
