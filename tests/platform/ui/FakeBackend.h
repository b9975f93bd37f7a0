// A recording window back end for the neutral window-layer tests: peers remember what the layer
// told them, measure text as 6 pixels per byte and 14 per line, and let a test play the user.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"

namespace kwtest {

// Stands in for a real window system by writing down each order in plain fields that a test reads
// back. The layer asks FakeBackend for a peer, gets ownership of it and passes bounds, text, focus
// and the like through the setters, while the back end keeps a raw pointer in its lists. Input
// runs the other way: a test calls the sink stored in a peer or timer, as a window system would.
// ScopedFakeBackend puts the back end in place and has to exist before the controls whose peers
// are to be inspected.
struct FakePeer : kwui::ControlPeer {
  explicit FakePeer(kwui::PeerKind k, kwui::ControlSink& s) : kind(k), sink(&s) {}
  kwui::PeerKind kind;
  kwui::ControlSink* sink;
  FakePeer* parent = nullptr;
  TRect bounds;
  std::string text;
  bool visible = false;
  bool enabled = true;
  kwui::FontRequest font;
  std::string skinSection;
  std::string glyph;
  bool tabStop = false;
  FakePeer* tabAfter = nullptr;
  int repaints = 0;
  kwui::AccessibleInfo access;
  int focusCalls = 0;
  std::vector<FakePeer*> focusChain;
  TSize minClient;
  std::string icon;

  // The downcast is unchecked, here as in SetTabAfter and SetFocusChain. It holds because peers
  // made by one FakeBackend are all FakePeers; a null parent stays null.
  void SetParent(ControlPeer* p) override { parent = static_cast<FakePeer*>(p); }
  void SetBounds(const TRect& b) override { bounds = b; }
  void SetText(const std::string& t) override { text = t; }
  void SetVisible(bool v) override { visible = v; }
  void SetEnabled(bool e) override { enabled = e; }
  void SetFont(const kwui::FontRequest& f) override { font = f; }
  void SetColor(TColor) override {}
  void SetSkinSection(const std::string& s) override { skinSection = s; }
  void SetWordWrap(bool) override {}
  void SetTextLayout(TTextLayout) override {}
  void SetBevel(TBevelCut) override {}
  void SetGlyph(const std::string& g) override { glyph = g; }
  void SetTabStop(bool t) override { tabStop = t; }
  void SetTabAfter(ControlPeer* p) override { tabAfter = static_cast<FakePeer*>(p); }
  void SetBorderIcons(TBorderIcons) override {}
  // Unwrapped text is one line, so "abcdefgh" measures 48 x 14. Wrapped text keeps the given width
  // and rounds its line count up: 25 bytes at width 60 fit 10 to a line, (25 + 9) / 10 is 3 lines,
  // 42 high. Empty text still counts as one line, and a width below 6 is taken as one byte per
  // line, which avoids dividing by zero.
  TSize TextExtent(const std::string& t, bool wrap, int width) override {
    int chars = static_cast<int>(t.size());
    if (!wrap || width <= 0) return TSize{6 * chars, 14};
    int perLine = width / 6 > 0 ? width / 6 : 1;
    int lines = chars == 0 ? 1 : (chars + perLine - 1) / perLine;
    return TSize{width, 14 * lines};
  }
  void RepaintNow() override { ++repaints; }
  // The invented frame makes outer and client sizes differ, so a test can tell which one the layer
  // used: a 329 x 229 client gives 339 x 259.
  TRect Frame() override {
    return TRect{bounds.left, bounds.top, bounds.width + 10, bounds.height + 30};
  }
  void SetAccessibility(const kwui::AccessibleInfo& info) override { access = info; }
  void SetFocus() override { ++focusCalls; }
  void SetFocusChain(const std::vector<ControlPeer*>& chain) override {
    focusChain.clear();
    for (ControlPeer* p : chain) focusChain.push_back(static_cast<FakePeer*>(p));
  }
  void SetMinClientSize(const TSize& size) override { minClient = size; }
  void SetIcon(const std::string& resource) override { icon = resource; }
};

struct FakeTimer : kwui::TimerPeer {
  explicit FakeTimer(kwui::TimerSink& s) : sink(&s) {}
  kwui::TimerSink* sink;
  int interval = 0;
  bool running = false;
  int starts = 0;
  void Start(int i) override {
    interval = i;
    running = true;
    ++starts;
  }
  void Stop() override { running = false; }
};

struct FakeBackend : kwui::Backend {
  std::vector<FakePeer*> peers;    // owned by their controls
  std::vector<FakeTimer*> timers;  // owned by their timers
  std::vector<std::pair<std::string, std::string>> boxes;
  int pumped = 0;
  int loops = 0;
  int quits = 0;
  std::string skin = "none";
  TSize screen{1024, 768};
  std::vector<bool> busy;  // every SetBusyCursor call
  std::string desktopFileName;

  std::unique_ptr<kwui::ControlPeer> CreateControl(kwui::PeerKind kind,
                                                   kwui::ControlSink& sink) override {
    // The raw pointer is noted before ownership moves to the caller. Entries are not removed when
    // a control dies, so one may be followed only while its control lives.
    auto p = std::make_unique<FakePeer>(kind, sink);
    peers.push_back(p.get());
    return p;
  }
  std::unique_ptr<kwui::TimerPeer> CreateTimer(kwui::TimerSink& sink) override {
    auto t = std::make_unique<FakeTimer>(sink);
    timers.push_back(t.get());
    return t;
  }
  void ProcessMessages() override { ++pumped; }
  void RunLoop() override { ++loops; }
  void QuitLoop() override { ++quits; }
  TSize PrimaryScreenSize() override { return screen; }
  void ShowMessageBox(const std::string& title, const std::string& text) override {
    boxes.emplace_back(title, text);
  }
  // The name is recorded even when it is refused, so the return value alone tells whether the skin
  // was known.
  bool ApplySkin(const std::string& name) override {
    skin = name;
    return name.empty() || name == "Known (internal)";
  }
  void SetBusyCursor(bool on) override { busy.push_back(on); }
  void SetDesktopFileName(const std::string& name) override { desktopFileName = name; }
};

// Installs a fake back end for a scope.
struct ScopedFakeBackend {
  FakeBackend backend;
  kwui::Backend* previous;
  ScopedFakeBackend() : previous(kwui::InstallBackend(&backend)) {}
  // The body runs before the backend member is destroyed, so the former back end is back in place
  // while this one still exists. Locals declared after the scope object go earlier still.
  ~ScopedFakeBackend() { kwui::InstallBackend(previous); }
  ScopedFakeBackend(const ScopedFakeBackend&) = delete;
  ScopedFakeBackend& operator=(const ScopedFakeBackend&) = delete;
};

}  // namespace kwtest
