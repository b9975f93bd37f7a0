// The Win32 back end of the window layer: window classes, the message pump, timers, the screen,
// message boxes and skins, and the shared font and glyph caches its peers use. Only files in
// this folder include it (it includes <windows.h>, whose UpdateWindow the layer's WindowHandle.h
// declares again: no file includes both).
//
// Pixels: the layer lays out at 96 dots per inch; the back end scales every position, size and
// font to the dots per inch of the window's monitor (the program is per-monitor aware through
// its manifest) and scales what it reports back. At 96 dots per inch nothing changes.
// Thread-compatible: one back end per program, used on the thread that made it, one at a time.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/ui/Backend.h"
#include "platform/ui/win32/Win32Fonts.h"
#include "platform/ui/win32/Win32Glyphs.h"
#include "platform/ui/win32/Win32Skin.h"

namespace kwui::win32 {

class Win32ControlPeer;
class Win32TimerPeer;

// Window class names: the form, the owner-drawn controls (panels, buttons, labels) and the
// hidden window that holds parentless controls and receives timer messages.
inline constexpr wchar_t kFormClass[] = L"KwuiForm";
inline constexpr wchar_t kControlClass[] = L"KwuiControl";
inline constexpr wchar_t kParkClass[] = L"KwuiPark";

class Win32Backend final : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;

  std::unique_ptr<ControlPeer> CreateControl(PeerKind kind, ControlSink& sink) override;
  std::unique_ptr<TimerPeer> CreateTimer(TimerSink& sink) override;
  void ProcessMessages() override;
  void RunLoop() override;
  void QuitLoop() override;
  TSize PrimaryScreenSize() override;
  void ShowMessageBox(const std::string& title, const std::string& text) override;
  bool ApplySkin(const std::string& skinName) override;
  void SetBusyCursor(bool busy) override;

  // The back end alive now, or null.
  static Win32Backend* Current();

  HINSTANCE Instance() const { return instance_; }
  // The hidden window that parentless controls sit in and timer messages go to.
  HWND Park() const { return park_; }
  FontCache& Fonts() { return fonts_; }
  GlyphCache& Glyphs() { return glyphs_; }
  Skin CurrentSkin() const { return skin_; }
  // The busy cursor shows over every window of the program (SetBusyCursor).
  bool Busy() const { return busy_; }

  void AddPeer(Win32ControlPeer* peer) { peers_.insert(peer); }
  void RemovePeer(Win32ControlPeer* peer) { peers_.erase(peer); }
  const std::set<Win32ControlPeer*>& Peers() const { return peers_; }
  // Timer identifiers for SetTimer on the park window.
  UINT_PTR AddTimer(Win32TimerPeer* timer);
  void RemoveTimer(UINT_PTR id) { timers_.erase(id); }

 private:
  HINSTANCE instance_;
  bool comStarted_ = false;
  HWND park_ = nullptr;
  FontCache fonts_;
  GlyphCache glyphs_;
  Skin skin_ = Skin::kNone;
  std::set<Win32ControlPeer*> peers_;
  std::map<UINT_PTR, Win32TimerPeer*> timers_;
  UINT_PTR nextTimer_ = 1;
  bool looping_ = false;
  bool stopLoop_ = false;
  bool quitAsked_ = false;
  bool busy_ = false;

  void Dispatch(MSG& msg);
  static LRESULT CALLBACK ParkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// Dots per inch of window's monitor (the system's when the system cannot tell per window).
int WindowDpi(HWND window);
// Layer pixels (96 dots per inch) to device pixels at dpi and back, rounded to nearest.
int ToDevice(int logical, int dpi);
int ToLogical(int device, int dpi);
// A layer colour as COLORREF: system colours (top byte 0xFF) from the desktop's palette,
// clDefault and other non-plain values as fallback.
COLORREF ToColorRef(TColor color, COLORREF fallback);

}  // namespace kwui::win32
