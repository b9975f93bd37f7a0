// The windows behind the controls: creation by kind, property mirroring, user input back to the
// control's sink, text measurement, and the window timer behind TTimer.
#include "platform/ui/win32/Win32Peers.h"

#include <windowsx.h>

#include <algorithm>

#include "platform/ui/win32/Utf16.h"
#include "platform/ui/win32/Win32Accessible.h"
#include "platform/ui/win32/Win32Backend.h"
#include "platform/ui/win32/Win32Glyphs.h"

namespace kwui::win32 {

namespace {

// The clip styles keep a window from painting over its siblings and children, which matters
// because the painting code fills whole areas. Visibility, tab stop and enabled state are added
// per control in CreateWindowFor.
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// The text a multi-line EDIT control shows: every bare line feed with a carriage return before.
std::wstring EditText(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A feed that already follows a carriage return is left alone, so "a\nb\r\nc" becomes
    // "a\r\nb\r\nc". The test for i == 0 comes first so that a leading feed does not read before
    // the string.
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
    out += text[i];
  }
  return out;
}

// DT_NOPREFIX shows an ampersand as itself instead of as an underline mark. TextExtent adds
// DT_CALCRECT to the same flags to measure.
UINT TextFlags(bool wrap) {
  return DT_LEFT | DT_TOP | DT_NOPREFIX | DT_EXPANDTABS | (wrap ? DT_WORDBREAK : 0u);
}

}  // namespace

// ---- creation ----

Win32ControlPeer::Win32ControlPeer(Win32Backend& backend, PeerKind kind, ControlSink& sink)
    : backend_(&backend), kind_(kind), sink_(&sink) {
  // Registered before any window exists, because FromWindow accepts only pointers found in this
  // set.
  backend.AddPeer(this);
  if (kind != PeerKind::kForm) return;  // a control's window waits for its parent
  // A form starts hidden, matching a window made without WS_VISIBLE, so FormShown is false and its
  // children's bounds are held back until SetVisible(true).
  visible_ = false;
  applying_ = true;  // what creating the window reports is no news to the control
  CreateWindowFor(nullptr);
  applying_ = false;
}

// The peer leaves the set first, so FromWindow no longer finds it and the loop over the remaining
// peers cannot meet it.
Win32ControlPeer::~Win32ControlPeer() {
  backend_->RemovePeer(this);
  if (window_ != nullptr) {
    // DestroyWindow sends messages synchronously. With the pointer cleared, WindowProc hands them
    // to DefWindowProcW instead of to a peer that is half torn down.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    // Children of this window belong to other peers: move them out before it goes.
    for (Win32ControlPeer* other : backend_->Peers()) {
      if (other->parent_ == this) other->SetParent(nullptr);
    }
    DestroyWindow(window_);
  }
  // The icons were loaded unshared by SetIcon, so this peer must free them, and it does so once
  // the window that showed them is gone.
  if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
  if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
}

// Windows of our own classes receive this as the creation parameter, which WindowProc stores at
// WM_NCCREATE. The caller sets applying_ if reports during creation are to be held back.
void Win32ControlPeer::CreateWindowFor(HWND parent) {
  HINSTANCE instance = backend_->Instance();
  if (kind_ == PeerKind::kForm) {
    // Set before FormStyle is called below, which builds the caption buttons from this field.
    borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    window_ = CreateWindowExW(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kFormClass, L"", FormStyle(),
                              CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, this);
    return;
  }
  // A child is made as the control stands: in its place, with its text, style and visibility.
  DWORD style = kChildStyle;
  // A control without a parent is made in the park window and stays hidden whatever visible_ says;
  // SetParent shows it later.
  if (visible_ && parent_ != nullptr) style |= WS_VISIBLE;
  if (tabStop_) style |= WS_TABSTOP;
  if (!enabled_) style |= WS_DISABLED;
  // The scale comes from the parent, as this window does not exist yet. At 144 dots per inch a
  // layer width of 100 becomes 150 device pixels.
  int dpi = WindowDpi(parent);
  int left = ToDevice(bounds_.left, dpi);
  int top = ToDevice(bounds_.top, dpi);
  int width = ToDevice(bounds_.width, dpi);
  int height = ToDevice(bounds_.height, dpi);
  boundsPending_ = false;
  // A new window has no font yet. Without this reset ApplyFont would find the old handle unchanged
  // and send nothing, for instance after SetWordWrap has made the memo again.
  appliedFont_ = nullptr;
  if (kind_ == PeerKind::kMemo) {
    // ES_WANTRETURN makes Return start a new line in the memo rather than go to the dialog's
    // default button. ES_AUTOHSCROLL is what turns wrapping off.
    style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL |
             (wrap_ ? 0 : (ES_AUTOHSCROLL | WS_HSCROLL));
    window_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", EditText(text_).c_str(), style, left, top,
                              width, height, parent, nullptr, instance, nullptr);
    // EDIT has its own window procedure and ignores our creation parameter, so the pointer
    // FromWindow needs is stored here.
    if (window_ != nullptr)
      SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  } else {
    // WS_EX_CONTROLPARENT lets Tab walk into the panel's children instead of stopping at the
    // panel.
    DWORD exStyle = kind_ == PeerKind::kPanel ? WS_EX_CONTROLPARENT : 0;
    window_ = CreateWindowExW(exStyle, kControlClass, text_.c_str(), style, left, top, width,
                              height, parent, nullptr, instance, this);
  }
}

// Works up the chain of parents first, so the outermost missing window is made before the ones
// inside it. The font goes last because SetFont only records its request while there is no window.
void Win32ControlPeer::EnsureWindow() {
  if (window_ != nullptr) return;
  HWND host = backend_->Park();
  if (parent_ != nullptr) {
    parent_->EnsureWindow();
    if (parent_->window_ != nullptr) host = parent_->window_;
  }
  applying_ = true;
  CreateWindowFor(host);
  applying_ = false;
  ApplyFont();
}

const Win32ControlPeer* Win32ControlPeer::Root() const {
  const Win32ControlPeer* top = this;
  while (top->parent_ != nullptr) top = top->parent_;
  return top;
}

// The top of the chain can be a panel that has no parent yet, so its kind is tested as well as its
// flag.
bool Win32ControlPeer::FormShown() const {
  const Win32ControlPeer* top = Root();
  return top->kind_ == PeerKind::kForm && top->visible_;
}

// One hidden link is enough to fail. A chain in which everything is visible still fails at the end
// when its top is not a form.
bool Win32ControlPeer::OnScreen() const {
  for (const Win32ControlPeer* p = this; p != nullptr; p = p->parent_) {
    if (!p->visible_) return false;
  }
  return FormShown();
}

void Win32ControlPeer::Invalidate() {
  if (window_ != nullptr && OnScreen()) InvalidateRect(window_, nullptr, FALSE);
}

// Reads the window's own style bit, because IsWindowVisible would also answer false when merely an
// ancestor is hidden. SW_SHOWNA shows the window without activating it.
void Win32ControlPeer::ShowChild(bool show) {
  bool shown = (GetWindowLongW(window_, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown != show) ShowWindow(window_, show ? SW_SHOWNA : SW_HIDE);
}

void Win32ControlPeer::ApplyPendingBounds() {
  if (boundsPending_ && window_ != nullptr) MoveChild();
}

// The user data of a window that is not ours may hold anything, so the value is looked up in the
// set of living peers and is not dereferenced here.
Win32ControlPeer* Win32ControlPeer::FromWindow(HWND window) {
  if (window == nullptr) return nullptr;
  auto* peer = reinterpret_cast<Win32ControlPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  Win32Backend* backend = Win32Backend::Current();
  if (peer == nullptr || backend == nullptr || backend->Peers().count(peer) == 0) return nullptr;
  return peer;
}

// ---- properties ----

int Win32ControlPeer::Dpi() const { return WindowDpi(window_); }

void Win32ControlPeer::SetParent(ControlPeer* parent) {
  if (kind_ == PeerKind::kForm) return;
  parent_ = dynamic_cast<Win32ControlPeer*>(parent);
  if (window_ == nullptr) {
    if (parent_ != nullptr) EnsureWindow();  // made in its place: nothing more to move
    return;
  }
  // Taking a control off its parent does not destroy its window: it moves to the park and keeps
  // its state for the next parent.
  HWND host = backend_->Park();
  if (parent_ != nullptr) {
    parent_->EnsureWindow();
    if (parent_->window_ != nullptr) host = parent_->window_;
  }
  ::SetParent(window_, host);
  // Later children lie above earlier ones, as the layer's siblings do.
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The new parent may have another density, so place and font are worked out again. In a hidden
  // form this only marks the bounds as pending.
  ApplyDpi();
  ShowChild(visible_ && parent_ != nullptr);
  // Moved into a shown form: what was kept for this control and its own children is due now.
  if (FormShown()) {
    for (Win32ControlPeer* other : backend_->Peers()) {
      // Comparing roots covers the whole tree, including children nested in panels; peers with
      // nothing pending are left as they are.
      if (other->Root() == Root()) other->ApplyPendingBounds();
    }
  }
}

void Win32ControlPeer::SetBounds(const TRect& bounds) {
  bounds_ = bounds;
  ApplyBounds();
}

void Win32ControlPeer::ApplyBounds() {
  if (window_ == nullptr) return;
  int dpi = Dpi();
  // SetWindowPos sends WM_SIZE and WM_MOVE before it returns. The flag keeps HandleForm from
  // reporting back to the control a change that the control itself asked for.
  applying_ = true;
  if (kind_ == PeerKind::kForm) {
    // A form's left and top place its outer frame, while width and height are its client size. The
    // adjusted rectangle therefore counts only by its differences: a client width of 400 with 8
    // pixel borders runs from -8 to 408 and gives an outer width of 416.
    RECT r{0, 0, ToDevice(bounds_.width, dpi), ToDevice(bounds_.height, dpi)};
    AdjustWindowRectEx(&r, FormStyle(), FALSE, WS_EX_APPWINDOW | WS_EX_CONTROLPARENT);
    int left = ToDevice(bounds_.left, dpi);
    int top = ToDevice(bounds_.top, dpi);
    RECT now{};
    GetWindowRect(window_, &now);
    if (now.left != left || now.top != top || now.right - now.left != r.right - r.left ||
        now.bottom - now.top != r.bottom - r.top) {
      SetWindowPos(window_, nullptr, left, top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  } else if (!FormShown()) {
    boundsPending_ = true;  // applied once, before the form shows
  } else {
    MoveChild();
  }
  applying_ = false;
}

void Win32ControlPeer::MoveChild() {
  boundsPending_ = false;
  int dpi = Dpi();
  int left = ToDevice(bounds_.left, dpi);
  int top = ToDevice(bounds_.top, dpi);
  int width = ToDevice(bounds_.width, dpi);
  int height = ToDevice(bounds_.height, dpi);
  RECT now{};
  GetWindowRect(window_, &now);
  // GetWindowRect answers in screen coordinates, but a child is placed in its parent's client
  // coordinates. The rectangle is converted as two points, so that the comparison and the move use
  // the same origin.
  MapWindowPoints(nullptr, GetParent(window_), reinterpret_cast<POINT*>(&now), 2);
  if (now.left != left || now.top != top || now.right - now.left != width ||
      now.bottom - now.top != height) {
    applying_ = true;
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    applying_ = false;
  }
}

// Both steps compare with what the window already has, so calling this at an unchanged density
// costs little.
void Win32ControlPeer::ApplyDpi() {
  ApplyBounds();
  ApplyFont();
}

void Win32ControlPeer::SetText(const std::string& text) {
  // Kept with the line breaks as given; the carriage returns go only into the string handed to the
  // EDIT control. CreateWindowFor reads this copy whenever it makes the window.
  text_ = Widen(text);
  if (window_ == nullptr) return;
  if (kind_ == PeerKind::kMemo) {
    SetWindowTextW(window_, EditText(text_).c_str());
  } else {
    SetWindowTextW(window_, text_.c_str());
  }
  // Our control class draws its own text, so a new text needs a repaint, whereas the system
  // redraws a form's caption.
  if (kind_ != PeerKind::kForm) Invalidate();
}

void Win32ControlPeer::SetVisible(bool visible) {
  // Set before the window is touched, because FormShown and OnScreen read this field and not the
  // window's state.
  visible_ = visible;
  if (window_ == nullptr) return;
  if (kind_ == PeerKind::kForm) {
    if (!visible && !IsWindowVisible(window_)) return;  // made hidden; nothing to hide
    if (visible) {
      // The controls' bounds kept while the form was hidden, each applied once.
      for (Win32ControlPeer* other : backend_->Peers()) {
        if (other != this && other->Root() == this) other->ApplyPendingBounds();
      }
    }
    ShowWindow(window_, visible ? SW_SHOW : SW_HIDE);
    if (visible) SetForegroundWindow(window_);
  } else if (parent_ != nullptr) {
    ShowChild(visible);
  }
  // A message that appears by itself: screen readers speak an alert.
  if (visible && access_.role == AccessibleRole::kStatus && IsWindowVisible(window_))
    NotifyWinEvent(EVENT_SYSTEM_ALERT, window_, OBJID_CLIENT, CHILDID_SELF);
}

void Win32ControlPeer::SetAccessibility(const AccessibleInfo& info) {
  // Compared before access_ is overwritten; a change of role or description alone raises no event.
  bool nameChanged = info.name != access_.name;
  access_ = info;
  if (window_ != nullptr && nameChanged)
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

void Win32ControlPeer::SetFocus() {
  if (window_ == nullptr) return;
  // The form gives the focus to it when it is next activated, or now when it is active.
  HWND root = GetAncestor(window_, GA_ROOT);
  if (Win32ControlPeer* form = FromWindow(root); form != nullptr && form != this)
    form->lastFocus_ = window_;
  // ::SetFocus also activates the window's top-level parent, so for an inactive form the wish is
  // only remembered in lastFocus_.
  if (root != nullptr && GetActiveWindow() == root) ::SetFocus(window_);
}

void Win32ControlPeer::SetMinClientSize(const TSize& size) { minClient_ = size; }

void Win32ControlPeer::SetIcon(const std::string& resource) {
  if (window_ == nullptr || kind_ != PeerKind::kForm) return;
  // An empty resource name leaves both handles null, which takes the present icons off the window.
  HICON big = nullptr;
  HICON small = nullptr;
  if (!resource.empty()) {
    // The sizes the title bar and the task bar want; the system picks them from the icon group.
    std::wstring name = ResourceName(resource);
    HINSTANCE instance = backend_->Instance();
    big =
        static_cast<HICON>(LoadImageW(instance, name.c_str(), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    small = static_cast<HICON>(LoadImageW(instance, name.c_str(), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON),
                                          GetSystemMetrics(SM_CYSMICON), 0));
  }
  // The window gets the new icons before the old ones are destroyed, so it does not hold a dead
  // handle in between.
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
  if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
  bigIcon_ = big;
  smallIcon_ = small;
}

void Win32ControlPeer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // A change of state sends WM_ENABLE, on which Handle repaints the control.
  if (window_ != nullptr) EnableWindow(window_, enabled);
}

void Win32ControlPeer::SetFont(const FontRequest& font) {
  spec_ = font;
  fontSet_ = true;
  ApplyFont();
}

// Called after anything that may change the font: a new request, a new window or another density.
// An unchanged handle is not sent again.
void Win32ControlPeer::ApplyFont() {
  if (window_ == nullptr || !fontSet_) return;
  font_ = &backend_->Fonts().Get(spec_, Dpi());
  if (font_->font == appliedFont_) return;
  appliedFont_ = font_->font;
  // The last argument asks for a repaint, which Handle carries out on WM_SETFONT; off screen it is
  // left out.
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->font), OnScreen());
}

void Win32ControlPeer::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

void Win32ControlPeer::SetSkinSection(const std::string& section) {
  section_ = section;
  Invalidate();
}

void Win32ControlPeer::SetWordWrap(bool wrap) {
  // For a memo the rest of this method replaces the window, so an unchanged value must stop here.
  if (wrap == wrap_) return;
  wrap_ = wrap;
  if (window_ == nullptr) return;
  if (kind_ != PeerKind::kMemo) {
    Invalidate();
    return;
  }
  // An EDIT control takes its wrapping from its style at creation: make it again, as it stands.
  HWND old = window_;
  HWND host = GetParent(old);
  // From here on FromWindow no longer maps the old window to this peer.
  SetWindowLongPtrW(old, GWLP_USERDATA, 0);
  CreateWindowFor(host);
  // In the old one's place among its siblings, which is its place in the tab order.
  if (window_ != nullptr)
    SetWindowPos(window_, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Destroyed only now, since the call above names the old window as the one to be placed after.
  DestroyWindow(old);
  ApplyFont();
}

void Win32ControlPeer::SetTextLayout(TTextLayout layout) {
  layout_ = layout;
  Invalidate();
}

void Win32ControlPeer::SetBevel(TBevelCut outer) {
  bevel_ = outer;
  Invalidate();
}

void Win32ControlPeer::SetGlyph(const std::string& resource) {
  if (!IsButton()) return;
  glyph_ = resource;
  Invalidate();
}

void Win32ControlPeer::SetTabStop(bool tabStop) {
  // Panels and forms never take the keyboard focus; the others do as tab stops.
  if (kind_ == PeerKind::kPanel || kind_ == PeerKind::kForm) return;
  // Recorded even without a window; CreateWindowFor turns it into WS_TABSTOP.
  tabStop_ = tabStop;
  if (window_ == nullptr) return;
  LONG style = GetWindowLongW(window_, GWL_STYLE);
  style = tabStop ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
  SetWindowLongW(window_, GWL_STYLE, style);
}

void Win32ControlPeer::SetTabAfter(ControlPeer* previous) {
  auto* prev = dynamic_cast<Win32ControlPeer*>(previous);
  if (window_ == nullptr || prev == nullptr || prev->window_ == nullptr) return;
  // Tab order is the order of siblings: this window goes right after previous.
  if (GetWindow(prev->window_, GW_HWNDNEXT) == window_) return;
  // The second argument is the window to come directly before this one. With siblings A, C, B,
  // calling this on B with A as previous gives A, B, C.
  SetWindowPos(window_, prev->window_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Used both to create the form and to work out its frame size, so the two agree.
DWORD Win32ControlPeer::FormStyle() const {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
  if (borderIcons_ & biSystemMenu) style |= WS_SYSMENU;
  if (borderIcons_ & biMinimize) style |= WS_MINIMIZEBOX;
  if (borderIcons_ & biMaximize) style |= WS_MAXIMIZEBOX;
  return style;
}

void Win32ControlPeer::SetBorderIcons(TBorderIcons icons) {
  if (window_ == nullptr || kind_ != PeerKind::kForm || icons == borderIcons_) return;
  borderIcons_ = icons;
  ApplyFormStyle();
}

void Win32ControlPeer::ApplyFormStyle() {
  LONG style = GetWindowLongW(window_, GWL_STYLE);
  // Only these three bits are exchanged; the rest of the style, such as visibility or a maximized
  // state, stays as the system has it.
  const LONG mine = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  SetWindowLongW(window_, GWL_STYLE, static_cast<LONG>((style & ~mine) | (FormStyle() & mine)));
  // The frame keeps the client size the layer asked for.
  ApplyBounds();
  applying_ = true;
  // The system caches the frame, so new style bits take effect with SWP_FRAMECHANGED, which must
  // follow the style change.
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  applying_ = false;
}

// ---- measuring ----

TSize Win32ControlPeer::TextExtent(const std::string& text, bool wrap, int width) {
  int dpi = Dpi();
  // A control without a window yet measures in the font its window will get.
  HFONT font = windowFont_;
  if (window_ == nullptr && kind_ != PeerKind::kMemo && fontSet_)
    font = backend_->Fonts().Get(spec_, dpi).font;
  // With no window this is the screen's device context, which is enough for measuring.
  HDC dc = GetDC(window_);
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  TSize size;
  std::wstring wide = Widen(text);
  // An empty text measures 0 wide but one line high.
  if (wide.empty()) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    size = TSize{0, ToLogical(metrics.tmHeight, dpi)};
  } else {
    // Unwrapped text gets a rectangle too wide to limit it; wrapped text gets at least one pixel.
    // At 144 dots per inch a width of 100 wraps at 150 device pixels, and a result of 150 by 60 is
    // returned as 100 by 40.
    RECT r{0, 0, wrap ? std::max(1, ToDevice(width, dpi)) : 0x3FFFFFFF, 0};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, TextFlags(wrap) | DT_CALCRECT);
    size = TSize{ToLogical(r.right - r.left, dpi), ToLogical(r.bottom - r.top, dpi)};
  }
  // The font belongs elsewhere, so it is taken out of the context before that is released.
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(window_, dc);
  return size;
}

void Win32ControlPeer::RepaintNow() {
  // RDW_INVALIDATE is not given, so this paints at once what is already invalid, children
  // included, and adds nothing to it.
  if (window_ != nullptr) RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// In layer pixels, measured from the screen's origin. Pending bounds are applied first, so a
// control in a hidden form also answers with its intended place.
TRect Win32ControlPeer::Frame() {
  if (window_ == nullptr) return TRect{};
  ApplyPendingBounds();
  RECT r{};
  GetWindowRect(window_, &r);
  int dpi = Dpi();
  return TRect{ToLogical(r.left, dpi), ToLogical(r.top, dpi), ToLogical(r.right - r.left, dpi),
               ToLogical(r.bottom - r.top, dpi)};
}

// ---- input ----

bool Win32ControlPeer::TakesClicks() const { return IsButton() || kind_ == PeerKind::kLabel; }

// Narrower than TakesClicks: a plain label reports mouse clicks, but only a label with the link
// role answers the keyboard.
bool Win32ControlPeer::Pressable() const {
  return IsButton() || (kind_ == PeerKind::kLabel && access_.role == AccessibleRole::kLink);
}

bool Win32ControlPeer::IsPressKey(WPARAM key) const {
  return Pressable() && (key == VK_SPACE || key == VK_RETURN);
}

void Win32ControlPeer::Press() {
  pressed_ = true;
  // With the capture, the button-up message arrives here even when the pointer has left the
  // control.
  SetCapture(window_);
  // Speed buttons and labels leave the focus where it is when clicked with the mouse.
  if (kind_ == PeerKind::kButton) ::SetFocus(window_);
  InvalidateRect(window_, nullptr, FALSE);
}

void Win32ControlPeer::Release(bool click) {
  bool wasPressed = pressed_;
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at once
  // and that handler treats a set flag as a lost press. wasPressed carries the state past this
  // point.
  pressed_ = false;
  if (GetCapture() == window_) ReleaseCapture();
  InvalidateRect(window_, nullptr, FALSE);
  // Last: the handler may delete this control.
  if (wasPressed && click) sink_->PeerClicked();
}

void Win32ControlPeer::FocusFirst() {
  // The remembered window may have been destroyed or moved to another form since; IsChild rejects
  // it then and the first tab stop is taken.
  HWND target = lastFocus_ != nullptr && IsChild(window_, lastFocus_) ? lastFocus_ : nullptr;
  if (target == nullptr) target = GetNextDlgTabItem(window_, nullptr, FALSE);
  if (target != nullptr && target != window_ && IsWindowEnabled(target)) ::SetFocus(target);
}

void Win32ControlPeer::ReportFormSize() {
  RECT client{};
  GetClientRect(window_, &client);
  int dpi = Dpi();
  sink_->PeerClientResized(ToLogical(client.right, dpi), ToLogical(client.bottom, dpi));
  sink_->PeerFrameChanged(Frame());
}

LRESULT CALLBACK Win32ControlPeer::WindowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  // Setting window_ here, not after CreateWindowExW returns, lets the messages sent during
  // creation find a usable handle in the peer.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* peer = static_cast<Win32ControlPeer*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
    if (peer != nullptr) peer->window_ = window;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* peer = reinterpret_cast<Win32ControlPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Covers messages that come before WM_NCCREATE, as WM_GETMINMAXINFO does for a top-level window,
  // and those after the pointer was cleared.
  if (peer == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return peer->kind_ == PeerKind::kForm ? peer->HandleForm(message, wParam, lParam)
                                        : peer->Handle(message, wParam, lParam);
}

LRESULT Win32ControlPeer::HandleForm(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Escape, as the dialog manager reports it, from whichever control had the focus.
      if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
        sink_->PeerCancelPressed();
        return 0;
      }
      break;
    case WM_GETMINMAXINFO: {
      if (minClient_.width <= 0 && minClient_.height <= 0) break;
      int dpi = Dpi();
      RECT r{0, 0, ToDevice(minClient_.width, dpi), ToDevice(minClient_.height, dpi)};
      AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE)));
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // The larger value wins, so the system's own minimum still holds when the layer asks for
      // less.
      info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, r.right - r.left);
      info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, r.bottom - r.top);
      return 0;
    }
    case WM_SETCURSOR:
      // Limited to the client area, so the borders keep their sizing cursors.
      if (backend_->Busy() && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_GETOBJECT: {
      LRESULT answer = 0;
      if (AnswerGetObject(window_, wParam, lParam, answer)) return answer;
      break;
    }
    case WM_CLOSE:
      // The form decides whether and how it closes; the window stays until it is deleted.
      sink_->PeerCloseRequested();
      return 0;
    case WM_SIZE:
      // A minimized form would report an empty client area and the layer would lay its controls
      // out for it.
      if (!applying_ && wParam != SIZE_MINIMIZED) ReportFormSize();
      return 0;
    case WM_MOVE:
      if (!applying_) sink_->PeerFrameChanged(Frame());
      return 0;
    case WM_SHOWWINDOW:
      if (wParam) sink_->PeerFrameChanged(Frame());
      break;
    case WM_ACTIVATE:
      // As a dialog does: the focus leaves with the form and comes back to where it was, or to
      // the first control that takes it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        lastFocus_ = focus != nullptr && IsChild(window_, focus) ? focus : nullptr;
      } else {
        FocusFirst();
      }
      return 0;
    // The form passes the focus on to a control when it can, as a dialog does.
    case WM_SETFOCUS: FocusFirst(); return 0;
    case WM_SETFONT: windowFont_ = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(windowFont_);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window_, &ps);
      HBRUSH brush = CreateSolidBrush(ToColorRef(color_, GetSysColor(COLOR_BTNFACE)));
      // Only the invalid part is filled, and WS_CLIPCHILDREN keeps the brush off the controls.
      FillRect(dc, &ps.rcPaint, brush);
      DeleteObject(brush);
      EndPaint(window_, &ps);
      // Told after EndPaint, when the paint cycle is closed.
      sink_->PeerPainted();
      return 0;
    }
    // Claims the background is erased, since WM_PAINT fills it; erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    case 0x02E0: {  // WM_DPICHANGED: take the suggested frame, then scale every control again
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      applying_ = true;
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      applying_ = false;
      for (Win32ControlPeer* peer : backend_->Peers()) {
        // The actual window tree is asked, so parked controls are skipped; they are scaled when
        // SetParent moves them.
        if (peer != this && GetAncestor(peer->window_, GA_ROOT) == window_) peer->ApplyDpi();
      }
      ApplyFont();
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT Win32ControlPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      windowFont_ = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(windowFont_);
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills everything
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window_, &ps);
      RECT client{};
      GetClientRect(window_, &client);
      // Painted off-screen first, so nothing flickers.
      HDC buffer = CreateCompatibleDC(dc);
      // At least 1 by 1, so that a control with an empty client area still gets a usable bitmap.
      HBITMAP bitmap =
          CreateCompatibleBitmap(dc, std::max(1L, client.right), std::max(1L, client.bottom));
      HGDIOBJ oldBitmap = SelectObject(buffer, bitmap);
      Paint(buffer, client);
      BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
      // A bitmap cannot be deleted while it is selected, so the original one goes back first.
      SelectObject(buffer, oldBitmap);
      DeleteObject(bitmap);
      DeleteDC(buffer);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    // The second press of a quick pair comes as a double-click message; handled alike, both
    // presses count as clicks.
    case WM_LBUTTONDBLCLK:
      if (TakesClicks()) Press();
      return 0;
    case WM_LBUTTONUP: {
      if (!pressed_) return 0;
      RECT client{};
      GetClientRect(window_, &client);
      // These macros keep the sign. Under capture the pointer can be left of the control: x = -5
      // read as an unsigned word would be 65531. A release outside ends the press without a click.
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      Release(PtInRect(&client, at) != FALSE);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press is dropped without a click.
      if (pressed_ && reinterpret_cast<HWND>(lParam) != window_) {
        pressed_ = false;
        InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (IsButton() && !hot_) {
        hot_ = true;
        // The system sends one WM_MOUSELEAVE per request. hot_ keeps the request from being
        // repeated on every move, and the leave message clears it for the next entry.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window_, 0};
        TrackMouseEvent(&track);
        InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    case WM_MOUSELEAVE:
      hot_ = false;
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_SETCURSOR:
      if (backend_->Busy() && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      // A label that does something when clicked is a link: the hand shows over it.
      if (kind_ == PeerKind::kLabel && LOWORD(lParam) == HTCLIENT &&
          (access_.role == AccessibleRole::kLink || sink_->PeerClickable())) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_GETDLGCODE: {
      if (!Pressable()) return 0;
      // Return goes to the focused button or link itself, not to the dialog's default button.
      const MSG* msg = reinterpret_cast<const MSG*>(lParam);
      LRESULT code = kind_ == PeerKind::kButton ? DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON : DLGC_BUTTON;
      if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_KEYDOWN:
      // Space presses on key down and clicks on key up, like the mouse. Testing pressed_ keeps
      // auto-repeat from starting the press again.
      if (IsPressKey(wParam) && wParam == VK_SPACE && !pressed_) {
        pressed_ = true;
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
      }
      if (IsPressKey(wParam) && wParam == VK_RETURN) {
        // Return clicks on key down. Nothing of this peer is used after the call, as the handler
        // may delete the control.
        sink_->PeerClicked();
        return 0;
      }
      break;
    case WM_KEYUP:
      if (IsPressKey(wParam) && wParam == VK_SPACE && pressed_) {
        Release(true);
        return 0;
      }
      break;
    case kPressLater:
      // Checked on arrival, so a control that is disabled by then ignores the press.
      if (Pressable() && IsWindowEnabled(window_)) PressNow();
      return 0;
    case WM_GETOBJECT: {
      LRESULT answer = 0;
      if (AnswerGetObject(window_, wParam, lParam, answer)) return answer;
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(window_, nullptr, FALSE); return 0;
    default: break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// ---- timer ----

Win32TimerPeer::Win32TimerPeer(Win32Backend& backend, TimerSink& sink)
    : backend_(&backend), sink_(&sink), id_(backend.AddTimer(this)) {}

Win32TimerPeer::~Win32TimerPeer() {
  // The system timer is killed while its id is still registered with the back end.
  Stop();
  backend_->RemoveTimer(id_);
}

void Win32TimerPeer::Start(int interval) {
  // Zero or a negative interval becomes one millisecond.
  interval_ = std::max(1, interval);
  running_ = true;
  due_ = Clock::now() + std::chrono::milliseconds(interval_);
  // SetTimer with the same window and id replaces a running timer, so starting again restarts the
  // full wait.
  SetTimer(backend_->Park(), id_, static_cast<UINT>(interval_), nullptr);
}

void Win32TimerPeer::Stop() {
  if (!running_) return;
  running_ = false;
  KillTimer(backend_->Park(), id_);
}

void Win32TimerPeer::Elapsed() {
  // KillTimer does not remove a WM_TIMER already in the queue, so one can still arrive after Stop
  // and is dropped here.
  if (!running_) return;
  Clock::time_point now = Clock::now();
  if (now < due_) {
    // Rounded up so the next event does not fall short again: with 1.6 ms left it waits 2 ms. due_
    // stays as it was.
    auto rest = std::chrono::ceil<std::chrono::milliseconds>(due_ - now).count();
    SetTimer(backend_->Park(), id_, static_cast<UINT>(std::max<long long>(1, rest)), nullptr);
    return;
  }
  // Counted from now and not from the old due time, so delays are not made up: with an interval of
  // 100, an event due at 100 that arrives at 130 is next due at 230.
  due_ = now + std::chrono::milliseconds(interval_);
  SetTimer(backend_->Park(), id_, static_cast<UINT>(interval_), nullptr);
  sink_->PeerTimer();  // last: the handler may stop or delete this timer
}

}  // namespace kwui::win32
