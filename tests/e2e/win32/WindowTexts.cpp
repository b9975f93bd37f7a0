// Test helper for the end-to-end run: what another process's window holds, read through the
// system from outside that process (its windows' own texts and places, not pixels).
//
//   window_texts.exe [--accessible] "Quorvel 0.9.1"
//
// finds the top-level window of that title and writes one line per window below it, parents
// before their children in the system's order, in UTF-8:
//
//   <shown 0|1> TAB <left> TAB <top> TAB <width> TAB <height> TAB <class> TAB <text>
//
// and with --accessible three more columns, what a screen reader reads of the window: TAB <role>
// TAB <name> TAB <description> (the system's text of the role, the name and description as the
// window's process gives them; all empty when the window answers with no object).
//
// The place is in screen pixels (the X server's root window under Wine); shown is 1 only when the
// window and all its parents are visible. In the text, a backslash, carriage return, line feed
// and tab are written as \\, \r, \n and \t, so that each window stays on one line. Exit code 0,
// or 1 when no such window exists.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(const char* utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), size);
  out.resize(out.size() - 1);
  return out;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// The window's text: for a window of another process the system answers from the text it keeps
// for the window, without a message to that process.
std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

// What a screen reader reads of the window's client area: its role's text and its name, asked
// through Active Accessibility from this process (the window's process answers WM_GETOBJECT
// with the window layer's own object), as "TAB role TAB name TAB description"; empty when the
// window gives no object.
std::string Accessible(HWND window) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&object))) ||
      object == nullptr) {
    return std::string();
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  std::string out = "\t";
  VARIANT role;
  VariantInit(&role);
  if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) {
    wchar_t text[64] = L"";
    GetRoleTextW(static_cast<DWORD>(role.lVal), text, 64);
    out += Utf8(text);
  }
  BSTR name = nullptr;
  out += "\t";
  if (SUCCEEDED(object->get_accName(self, &name)) && name != nullptr) {
    out += Escaped(Utf8(std::wstring(name, SysStringLen(name))));
    SysFreeString(name);
  }
  BSTR description = nullptr;
  out += "\t";
  if (SUCCEEDED(object->get_accDescription(self, &description)) && description != nullptr) {
    out += Escaped(Utf8(std::wstring(description, SysStringLen(description))));
    SysFreeString(description);
  }
  object->Release();
  return out;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM accessible) {
  RECT r{};
  GetWindowRect(window, &r);
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  std::printf("%d\t%ld\t%ld\t%ld\t%ld\t%s\t%s%s\n", IsWindowVisible(window) ? 1 : 0, r.left, r.top,
              r.right - r.left, r.bottom - r.top, Utf8(name).c_str(),
              Escaped(Utf8(TextOf(window))).c_str(), accessible ? Accessible(window).c_str() : "");
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  const bool accessible = argc == 3 && std::string(argv[1]) == "--accessible";
  if (argc != 2 && !accessible) {
    std::fprintf(stderr, "usage: window_texts [--accessible] <window title>\n");
    return 2;
  }
  HWND form = FindWindowW(nullptr, Wide(argv[argc - 1]).c_str());
  if (form == nullptr) return 1;
  if (accessible) CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // The form's client area, then every window below it (EnumChildWindows walks them all).
  RECT client{};
  GetClientRect(form, &client);
  POINT origin{0, 0};
  ClientToScreen(form, &origin);
  wchar_t name[64] = L"";
  GetClassNameW(form, name, 64);
  std::printf("%d\t%ld\t%ld\t%ld\t%ld\t%s\t%s%s\n", IsWindowVisible(form) ? 1 : 0, origin.x,
              origin.y, client.right, client.bottom, Utf8(name).c_str(),
              Escaped(Utf8(TextOf(form))).c_str(), accessible ? Accessible(form).c_str() : "");
  EnumChildWindows(form, PrintWindow, accessible ? 1 : 0);
  if (accessible) CoUninitialize();
  return 0;
}
