// The Win32 back end: window classes, peer creation, the message pump, the screen, message boxes,
// skins and the dots-per-inch helpers.
#include "platform/ui/win32/Win32Backend.h"

#include <objbase.h>

#include "platform/ui/win32/Utf16.h"
#include "platform/ui/win32/Win32Factory.h"
#include "platform/ui/win32/Win32Peers.h"

namespace kwui::win32 {

namespace {

Win32Backend* gCurrent = nullptr;

// Posted to the park window to wake a waiting message loop.
constexpr UINT kWake = WM_APP + 1;

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

GetDpiForWindowFn DpiForWindow() {
  // Windows 10 and later; older systems (and some Wine versions) have one density for all.
  static GetDpiForWindowFn fn = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return fn;
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

void RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  form.lpfnWndProc = &Win32ControlPeer::WindowProc;
  form.hInstance = instance;
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  // The program's icon resource 1 when it has one, the system's otherwise.
  form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  if (form.hIcon == nullptr) form.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);

  WNDCLASSEXW control{};
  control.cbSize = sizeof(control);
  control.style = CS_DBLCLKS;
  control.lpfnWndProc = &Win32ControlPeer::WindowProc;
  control.hInstance = instance;
  control.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  control.lpszClassName = kControlClass;
  RegisterClassExW(&control);
}

}  // namespace

int WindowDpi(HWND window) {
  if (window != nullptr) {
    if (GetDpiForWindowFn fn = DpiForWindow()) {
      UINT dpi = fn(window);
      if (dpi > 0) return static_cast<int>(dpi);
    }
  }
  return SystemDpi();
}

int ToDevice(int logical, int dpi) { return dpi == 96 ? logical : MulDiv(logical, dpi, 96); }
int ToLogical(int device, int dpi) { return dpi == 96 ? device : MulDiv(device, 96, dpi); }

COLORREF ToColorRef(TColor color, COLORREF fallback) {
  if ((color & 0xFF000000u) == 0) return static_cast<COLORREF>(color);
  if ((color & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(color & 0xFFu));
  return fallback;
}

Win32Backend::Win32Backend() : instance_(GetModuleHandleW(nullptr)) {
  gCurrent = this;
  // The imaging component (glyphs) and the shell want COM on this thread.
  comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  RegisterClasses(instance_);
  WNDCLASSEXW park{};
  park.cbSize = sizeof(park);
  park.lpfnWndProc = &Win32Backend::ParkProc;
  park.hInstance = instance_;
  park.lpszClassName = kParkClass;
  RegisterClassExW(&park);
  park_ = CreateWindowExW(WS_EX_TOOLWINDOW, kParkClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                          instance_, nullptr);
}

Win32Backend::~Win32Backend() {
  if (park_ != nullptr) DestroyWindow(park_);
  UnregisterClassW(kParkClass, instance_);
  UnregisterClassW(kControlClass, instance_);
  UnregisterClassW(kFormClass, instance_);
  if (gCurrent == this) gCurrent = nullptr;
  if (comStarted_) CoUninitialize();
}

Win32Backend* Win32Backend::Current() { return gCurrent; }

std::unique_ptr<ControlPeer> Win32Backend::CreateControl(PeerKind kind, ControlSink& sink) {
  return std::make_unique<Win32ControlPeer>(*this, kind, sink);
}

std::unique_ptr<TimerPeer> Win32Backend::CreateTimer(TimerSink& sink) {
  return std::make_unique<Win32TimerPeer>(*this, sink);
}

UINT_PTR Win32Backend::AddTimer(Win32TimerPeer* timer) {
  UINT_PTR id = nextTimer_++;
  timers_[id] = timer;
  return id;
}

LRESULT CALLBACK Win32Backend::ParkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && gCurrent != nullptr) {
    auto it = gCurrent->timers_.find(wParam);
    if (it != gCurrent->timers_.end()) it->second->Elapsed();
    return 0;
  }
  if (message == kWake) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Backend::Dispatch(MSG& msg) {
  // Tab and the keyboard's button keys move through a form's controls as in a dialog.
  HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  Win32ControlPeer* form = Win32ControlPeer::FromWindow(root);
  if (form != nullptr && form->Kind() == PeerKind::kForm && IsDialogMessageW(root, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void Win32Backend::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Not ours to take: leave it for the loop that waits for it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Dispatch(msg);
  }
}

void Win32Backend::RunLoop() {
  if (quitAsked_) {
    quitAsked_ = false;
    return;
  }
  looping_ = true;
  stopLoop_ = false;
  MSG msg;
  while (!stopLoop_) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;  // WM_QUIT, or a broken queue
    Dispatch(msg);
  }
  looping_ = false;
  stopLoop_ = false;
  quitAsked_ = false;
}

void Win32Backend::QuitLoop() {
  if (looping_) {
    stopLoop_ = true;
    PostMessageW(park_, kWake, 0, 0);
  } else {
    quitAsked_ = true;
  }
}

TSize Win32Backend::PrimaryScreenSize() {
  int dpi = SystemDpi();
  return TSize{ToLogical(GetSystemMetrics(SM_CXSCREEN), dpi),
               ToLogical(GetSystemMetrics(SM_CYSCREEN), dpi)};
}

void Win32Backend::ShowMessageBox(const std::string& title, const std::string& text) {
  HWND owner = GetActiveWindow();
  MessageBoxW(owner, Widen(text).c_str(), Widen(title).c_str(), MB_OK | MB_ICONERROR);
}

bool Win32Backend::ApplySkin(const std::string& skinName) {
  Skin skin;
  if (!SkinFromName(skinName, skin)) return false;
  skin_ = skin;
  for (Win32ControlPeer* peer : peers_) {
    if (peer->Window() != nullptr) InvalidateRect(peer->Window(), nullptr, FALSE);
  }
  return true;
}

void Win32Backend::SetBusyCursor(bool busy) {
  busy_ = busy;
  // Now, not at the next mouse move: the caller waits without handling messages.
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

std::unique_ptr<Backend> MakeWin32Backend() { return std::make_unique<Win32Backend>(); }

}  // namespace kwui::win32
