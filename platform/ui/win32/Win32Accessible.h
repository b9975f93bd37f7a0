// What a screen reader reads of the windows behind the controls, through Microsoft Active
// Accessibility: each window's answer to WM_GETOBJECT for its client area is the system's
// standard object for the window (CreateStdAccessibleObject), with the role, name, description,
// states and default action that the control gave in front of it. Only files in this folder
// include it.
//
// Roles: forms keep the standard client role (the system's window object above it carries the
// title); panels are panes, buttons and speed buttons push buttons ("Press"), labels static
// text, links links ("Jump", linked), status controls alerts. A default action is posted to the
// window (kPressLater) and runs from its message loop, so the screen reader never waits for
// what the press shows. Errors: a window gone meanwhile answers CO_E_OBJNOTCONNECTED.
#pragma once

#include <windows.h>

#include <oleacc.h>

namespace kwui::win32 {

// IAccessible's interface identifier, from the interface's own declaration: the IID_IAccessible
// that a static link resolves is oleacc.dll's import slot, not the GUID.
inline const IID kIidAccessible = __uuidof(IAccessible);

// Posted to a control's window: press it (what a click does) from the message loop.
inline constexpr UINT kPressLater = WM_APP + 2;

// For WM_GETOBJECT: true with the LRESULT to return when the request is for the client object
// (OBJID_CLIENT) and the object could be made; false: let DefWindowProc answer.
bool AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT& answer);

}  // namespace kwui::win32
