// Reading a peer's window state and sending it the messages the user's actions send.
#include "platform/ui/win32/Win32InspectNative.h"

#include <oleacc.h>

#include <cstdio>
#include <map>
#include <vector>

#include "platform/ui/win32/Utf16.h"
#include "platform/ui/win32/Win32Accessible.h"
#include "platform/ui/win32/Win32Backend.h"
#include "platform/ui/win32/Win32Peers.h"

namespace kwui::win32::native {

namespace {

// Null for a null peer and for a peer of another back end; the functions below rely on this for
// their "no window" result.
const Win32ControlPeer* Peer(const ControlPeer* peer) {
  return dynamic_cast<const Win32ControlPeer*>(peer);
}

// The entry check of the operations below: null when there is no Win32 peer or its window is
// already destroyed. It is not a pure read, since bounds the layer has set but not yet applied are
// applied here, hence the const_cast.
HWND WindowOf(const ControlPeer* peer) {
  auto* p = const_cast<Win32ControlPeer*>(Peer(peer));
  if (p == nullptr || !IsWindow(p->Window())) return nullptr;
  p->ApplyPendingBounds();  // what is read is where the layer put the control
  return p->Window();
}

std::wstring WindowText(HWND window) {
  int length = GetWindowTextLengthW(window);
  // One extra place for the terminator GetWindowTextW writes. The reported length can exceed the
  // real one, so the string is cut to the count actually copied, and to nothing on failure.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

HFONT FontOf(HWND window) {
  return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

// The cursor the window sets on WM_SETCURSOR while the pointer is over its client area.
HCURSOR CursorOver(HWND window) {
  HCURSOR before = GetCursor();
  // A known starting cursor: a window that leaves the cursor alone then reads as the arrow, not as
  // whatever an earlier call left. LoadCursorW gives the same shared handle for a system cursor
  // each time, so callers can compare handles.
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  HCURSOR shown = GetCursor();
  SetCursor(before);
  return shown;
}

std::string RoleText(LONG role) {
  switch (role) {
    case ROLE_SYSTEM_PUSHBUTTON: return "push button";
    case ROLE_SYSTEM_LINK: return "link";
    case ROLE_SYSTEM_STATICTEXT: return "static text";
    case ROLE_SYSTEM_ALERT: return "alert";
    case ROLE_SYSTEM_PANE: return "pane";
    case ROLE_SYSTEM_CLIENT: return "client";
    case ROLE_SYSTEM_TEXT: return "text";
    default: return "other";
  }
}

// Takes ownership of text and frees it. Null gives an empty string, which covers a getter that
// succeeds without having a value.
std::string BstrText(BSTR text) {
  std::string out = text != nullptr ? Narrow(std::wstring(text, SysStringLen(text))) : "";
  SysFreeString(text);
  return out;
}

// The client object as a screen reader gets it: through WM_GETOBJECT and the object's marshalled
// reference.
void InspectAccessible(HWND window, WindowState& s) {
  // When no object is to be had, the state keeps its defaults, so accessibleInvisible stays true
  // and the strings stay empty.
  IAccessible* a = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                        reinterpret_cast<void**>(&a))) ||
      a == nullptr)
    return;
  VARIANT self;
  VariantInit(&self);
  // CHILDID_SELF asks about the object itself, not one of its children.
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role;
  VariantInit(&role);
  if (SUCCEEDED(a->get_accRole(self, &role)) && role.vt == VT_I4)
    s.accessibleRole = RoleText(role.lVal);
  BSTR text = nullptr;
  if (SUCCEEDED(a->get_accName(self, &text))) s.accessibleName = BstrText(text);
  // BstrText has freed the last string. Clearing the pointer keeps a getter that succeeds without
  // setting it from having the old string freed twice.
  text = nullptr;
  if (SUCCEEDED(a->get_accDescription(self, &text))) s.accessibleDescription = BstrText(text);
  text = nullptr;
  if (SUCCEEDED(a->get_accDefaultAction(self, &text))) s.accessibleDefaultAction = BstrText(text);
  VARIANT state;
  VariantInit(&state);
  if (SUCCEEDED(a->get_accState(self, &state)) && state.vt == VT_I4) {
    s.accessibleInvisible = (state.lVal & STATE_SYSTEM_INVISIBLE) != 0;
    s.accessibleFocusable = (state.lVal & STATE_SYSTEM_FOCUSABLE) != 0;
    s.accessibleLinked = (state.lVal & STATE_SYSTEM_LINKED) != 0;
  }
  a->Release();
}

// Alert counts by window, shared by NoteAlert, which adds to them, and AlertsRaised, which reads
// them.
std::map<HWND, int>& Alerts() {
  static std::map<HWND, int> alerts;
  return alerts;
}

void CALLBACK NoteAlert(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                        DWORD) {
  // Counts alerts on the window's client object as a whole; those for other objects or for child
  // elements are passed over. A window seen for the first time starts from 0.
  if (event == EVENT_SYSTEM_ALERT && object == OBJID_CLIENT && child == CHILDID_SELF)
    ++Alerts()[window];
}

// Handles what is queued now, as the back end's loop does (the dialog manager first).
void Pump() {
  if (Win32Backend* backend = Win32Backend::Current()) backend->ProcessMessages();
}

}  // namespace

WindowState Inspect(const ControlPeer* peer) {
  WindowState s;
  HWND w = WindowOf(peer);
  if (w == nullptr) return s;
  const Win32ControlPeer* p = Peer(peer);
  int dpi = WindowDpi(w);
  s.exists = true;
  // IsWindowVisible looks at the parents too, while WS_VISIBLE is the window's own flag: a shown
  // label on a hidden form gives visible false and hidden false.
  s.visible = IsWindowVisible(w) != FALSE;
  LONG style = GetWindowLongW(w, GWL_STYLE);
  s.hidden = (style & WS_VISIBLE) == 0;
  s.enabled = IsWindowEnabled(w) != FALSE;
  RECT r{};
  if (p->Kind() == PeerKind::kForm) {
    GetClientRect(w, &r);
    // A form's position is its client area's corner on the screen; its size comes from the client
    // rectangle, whose left and top are 0.
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    s.geometry = TRect{ToLogical(origin.x, dpi), ToLogical(origin.y, dpi), ToLogical(r.right, dpi),
                       ToLogical(r.bottom, dpi)};
    s.windowTitle = Narrow(WindowText(w));
    s.minimizeButton = (style & WS_MINIMIZEBOX) != 0;
    s.maximizeButton = (style & WS_MAXIMIZEBOX) != 0;
    // The close box can be taken away by the window's style or by its class, so both are looked
    // at.
    s.closeButton = (style & WS_SYSMENU) != 0 && (GetClassLongPtrW(w, GCL_STYLE) & CS_NOCLOSE) == 0;
  } else {
    GetWindowRect(w, &r);
    // The rectangle is mapped as two points, from the screen to the parent's client area.
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    s.geometry = TRect{ToLogical(r.left, dpi), ToLogical(r.top, dpi),
                       ToLogical(r.right - r.left, dpi), ToLogical(r.bottom - r.top, dpi)};
    s.text = Narrow(WindowText(w));
    s.linkCursor = CursorOver(w) == LoadCursorW(nullptr, IDC_HAND);
  }
  wchar_t className[64] = {};
  GetClassNameW(w, className, 64);
  s.windowClass = Narrow(className, static_cast<int>(wcslen(className)));
  // fontAsked and fontFace come from the peer's record; the fields after them come from the HFONT
  // the window itself reports, so a test can tell a request from its outcome.
  if (const ResolvedFont* f = p->Font()) {
    s.fontAsked = Narrow(f->asked);
    s.fontFace = Narrow(f->face);
  }
  if (HFONT font = FontOf(w)) {
    LOGFONTW lf{};
    GetObjectW(font, sizeof(lf), &lf);
    s.fontUsed = Narrow(FaceInUse(font));
    s.fontCharset = lf.lfCharSet;
    // A height may be negative (character height) or positive (cell height); the sign is dropped,
    // so -12 at 96 dots per inch gives 12.
    s.fontPixelSize = ToLogical(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, dpi);
    s.bold = lf.lfWeight >= FW_BOLD;
    s.italic = lf.lfItalic != 0;
    s.underline = lf.lfUnderline != 0;
  }
  // An edit control of several lines wraps exactly when it lacks ES_AUTOHSCROLL, so a memo is
  // judged by its window and other kinds by the peer.
  s.wordWrap = p->Kind() == PeerKind::kMemo ? (style & ES_AUTOHSCROLL) == 0 : p->WordWrap();
  s.skinSection = p->SkinSection();
  // Asks the same cache with the same name and dpi as PaintButton does, so it tells whether
  // painting finds a picture.
  s.hasGlyph = Win32Backend::Current() != nullptr &&
               Win32Backend::Current()->Glyphs().Get(p->GlyphName(), dpi) != nullptr;
  // The dialog manager's Tab walks past hidden and disabled windows.
  s.takesFocus = (style & WS_TABSTOP) != 0 && s.enabled && IsWindowVisible(w) != FALSE;
  // GetFocus answers for the calling thread, so this has to run on the window's thread.
  s.focused = GetFocus() == w;
  if (p->Kind() == PeerKind::kForm) {
    s.hasIcon = SendMessageW(w, WM_GETICON, ICON_BIG, 0) != 0 &&
                SendMessageW(w, WM_GETICON, ICON_SMALL, 0) != 0;
  }
  s.busyCursor = CursorOver(w) == LoadCursorW(nullptr, IDC_WAIT);
  if (s.visible) {
    // Carries out paints still pending, so the pixel read below is current; it does not invalidate
    // anything itself.
    RedrawWindow(w, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client{};
    GetClientRect(w, &client);
    HDC dc = GetDC(w);
    s.edgePixel = static_cast<std::uint32_t>(GetPixel(dc, 1, client.bottom / 2));
    ReleaseDC(w, dc);
  }
  InspectAccessible(w, s);
  return s;
}

bool Activate(ControlPeer* form) {
  HWND w = WindowOf(form);
  if (w == nullptr) return false;
  // Other programs on the same display (tests run side by side) may take the activation back
  // meanwhile: ask again, a bounded number of times.
  for (int attempt = 0; attempt < 100 && GetActiveWindow() != w; ++attempt) {
    SetForegroundWindow(w);
    SetActiveWindow(w);
    Pump();
    if (GetActiveWindow() != w) Sleep(10);
  }
  return GetActiveWindow() == w;
}

bool SimulateKey(ControlPeer* form, int virtualKey, bool shift) {
  HWND w = WindowOf(form);
  if (w == nullptr) return false;
  // Keys go to the active window; activation gives the focus back to where it was.
  Activate(form);
  HWND focus = GetFocus();
  // A focus outside this form is not used: the key then goes to the form's own window.
  HWND target = focus != nullptr && (focus == w || IsChild(w, focus)) ? focus : w;
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  BYTE saved = keys[VK_SHIFT];
  // The high bit, 0x80, means "down". This changes the key table of the calling thread, and it is
  // put back after both pumps so that the handlers see Shift as asked.
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  UINT scan = MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC);
  // The low word is the repeat count, 1, and the scan code starts at bit 16: scan code 0x0F gives
  // 0x000F0001. The release below adds bits 30 and 31, key was down and is going up, which gives
  // 0xC00F0001.
  PostMessageW(target, WM_KEYDOWN, static_cast<WPARAM>(virtualKey),
               static_cast<LPARAM>(1 | (scan << 16)));
  Pump();
  HWND now = GetFocus();
  // The press may have moved the focus or closed the form. The release follows the focus while it
  // stays in the form, otherwise it goes to the window that got the press, if that still exists.
  HWND releaseTo = now != nullptr && IsWindow(w) && (now == w || IsChild(w, now)) ? now : target;
  if (IsWindow(releaseTo)) {
    PostMessageW(releaseTo, WM_KEYUP, static_cast<WPARAM>(virtualKey),
                 static_cast<LPARAM>(1 | (scan << 16) | (1u << 30) | (1u << 31)));
    Pump();
  }
  keys[VK_SHIFT] = saved;
  SetKeyboardState(keys);
  return true;
}

ControlPeer* FocusedPeer(const std::vector<ControlPeer*>& candidates) {
  // Starts from the thread's real focus. A listed form that is not active and remembers a focus
  // replaces it, since GetFocus does not report a window of an inactive form.
  HWND focus = GetFocus();
  // A form that another program deactivated meanwhile keeps where its focus was.
  for (ControlPeer* peer : candidates) {
    const Win32ControlPeer* p = Peer(peer);
    if (p != nullptr && p->Kind() == PeerKind::kForm && GetActiveWindow() != p->Window() &&
        p->LastFocus() != nullptr)
      focus = p->LastFocus();
  }
  for (ControlPeer* peer : candidates) {
    // Without the null test, a peer that has no window would match when nothing has the focus.
    if (focus != nullptr && WindowOf(peer) == focus) return peer;
  }
  return nullptr;
}

bool AccessiblePress(ControlPeer* peer) {
  HWND w = WindowOf(peer);
  if (w == nullptr) return false;
  IAccessible* a = nullptr;
  if (FAILED(AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                        reinterpret_cast<void**>(&a))) ||
      a == nullptr)
    return false;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  // The outcome is kept and the object released before the queue is handled, because the action's
  // messages may close the window.
  HRESULT hr = a->accDoDefaultAction(self);
  a->Release();
  Pump();
  return SUCCEEDED(hr);
}

void WatchAlerts() {
  // The static makes later calls do nothing, so the hook is set once. It takes events of this
  // process from all its threads and delivers them through the message queue of the thread that
  // made this call, which is why AlertsRaised pumps first.
  static HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, &NoteAlert,
                      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  (void)hook;
}

int AlertsRaised(const ControlPeer* peer) {
  Pump();  // out-of-context events arrive through the message queue
  // Looked up after the pump, since handling messages can destroy the window; without a window the
  // count is 0.
  HWND w = WindowOf(peer);
  auto it = Alerts().find(w);
  return w != nullptr && it != Alerts().end() ? it->second : 0;
}

bool SimulateClick(ControlPeer* peer) {
  HWND w = WindowOf(peer);
  if (w == nullptr) return false;
  // The system routes the mouse to visible, enabled windows only.
  if (!IsWindowVisible(w) || !IsWindowEnabled(w)) return true;
  RECT r{};
  GetClientRect(w, &r);
  // In client coordinates: a window of 80 by 24 is clicked at (40, 12).
  LPARAM middle = MAKELPARAM(r.right / 2, r.bottom / 2);
  SendMessageW(w, WM_MOUSEMOVE, 0, middle);
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, middle);
  // The press may have destroyed the window, so it is tested again. These are sent, not posted, so
  // the handlers have run by the time this returns.
  if (IsWindow(w)) SendMessageW(w, WM_LBUTTONUP, 0, middle);
  return true;
}

bool SimulateCloseBox(ControlPeer* peer) {
  HWND w = WindowOf(peer);
  if (w == nullptr) return false;
  SendMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  return true;
}

bool SimulateResize(ControlPeer* peer, int clientWidth, int clientHeight) {
  HWND w = WindowOf(peer);
  if (w == nullptr || Peer(peer)->Kind() != PeerKind::kForm) return false;
  int dpi = WindowDpi(w);
  RECT r{0, 0, ToDevice(clientWidth, dpi), ToDevice(clientHeight, dpi)};
  // Grows the client size to the frame size and moves the corner below zero: with borders of 8, a
  // width of 400 becomes -8 to 408, so the size has to be taken as right minus left, 416.
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(w, GWL_EXSTYLE)));
  SetWindowPos(w, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

bool RendersAllGlyphs(const ControlPeer* peer) {
  HWND w = WindowOf(peer);
  if (w == nullptr) return false;
  std::wstring text;
  // Line breaks have no glyph of their own and would count as missing.
  for (wchar_t c : WindowText(w)) {
    if (c != L'\r' && c != L'\n') text += c;
  }
  if (text.empty()) return true;
  HDC dc = GetDC(w);
  HFONT font = FontOf(w);
  // Without a font of its own the window uses the DC's default, which is then left selected.
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  std::vector<WORD> indices(text.size());
  DWORD got = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), indices.data(),
                               GGI_MARK_NONEXISTING_GLYPHS);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(w, dc);
  if (got == GDI_ERROR) return false;
  for (WORD index : indices) {
    // 0xFFFF is what GGI_MARK_NONEXISTING_GLYPHS writes for a character the font lacks.
    if (index == 0xFFFF) return false;
  }
  return true;
}

bool GrabToBmp(const ControlPeer* peer, const std::string& path) {
  HWND w = WindowOf(peer);
  if (w == nullptr) return false;
  // Finishes pending paints first, because the copy is taken from what is on the screen.
  RedrawWindow(w, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT r{};
  GetClientRect(w, &r);
  int width = r.right, height = r.bottom;
  if (width <= 0 || height <= 0) return false;
  HDC source = GetDC(w);
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // GDI may batch the BitBlt; the flush makes sure the pixels are in bits before fwrite reads
    // them directly.
    GdiFlush();
    SelectObject(memory, old);
    // BMP rows are padded to four bytes: a width of 10 needs 30 bytes, and (30 + 3) & ~3 gives 32.
    // The DIB section pads alike, so the whole image goes out in one write.
    DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    DWORD imageSize = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    // At 24 bits there is no colour table, so the pixels start right after the two headers, at 14
    // + 40 = 54.
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageSize;
    info.bmiHeader.biSizeImage = imageSize;
    if (FILE* out = _wfopen(Widen(path).c_str(), L"wb")) {
      ok = fwrite(&file, sizeof(file), 1, out) == 1 &&
           fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, out) == 1 &&
           fwrite(bits, imageSize, 1, out) == 1;
      // fclose stands first so that it runs even after a failed write; an error on closing also
      // makes the result false.
      ok = fclose(out) == 0 && ok;
    }
    // bits belongs to the bitmap, so this has to come after the file is written.
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(w, source);
  return ok;
}

}  // namespace kwui::win32::native
