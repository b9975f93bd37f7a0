// Test helpers for the folder and shell routines: a window back end that counts what the wait
// loop asks of it, and a fresh application object for a test.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"

namespace kwsystest {

// A peer that does nothing but count its repaints.
struct CountingPeer : kwui::ControlPeer {
  int* repaints;
  explicit CountingPeer(int* counter) : repaints(counter) {}
  void SetParent(ControlPeer*) override {}
  void SetBounds(const TRect&) override {}
  void SetText(const std::string&) override {}
  void SetVisible(bool) override {}
  void SetEnabled(bool) override {}
  void SetFont(const kwui::FontRequest&) override {}
  void SetColor(TColor) override {}
  void SetSkinSection(const std::string&) override {}
  void SetWordWrap(bool) override {}
  void SetTextLayout(TTextLayout) override {}
  void SetBevel(TBevelCut) override {}
  void SetGlyph(const std::string&) override {}
  void SetTabStop(bool) override {}
  void SetTabAfter(ControlPeer*) override {}
  void SetBorderIcons(TBorderIcons) override {}
  TSize TextExtent(const std::string&, bool, int) override { return TSize{0, 14}; }
  void RepaintNow() override { ++*repaints; }
  TRect Frame() override { return TRect{}; }
};

struct NoTimer : kwui::TimerPeer {
  void Start(int) override {}
  void Stop() override {}
};

// Counts message pumps and repaints; onPump runs at each pump with its number (1-based).
struct CountingBackend : kwui::Backend {
  int pumps = 0;
  int repaints = 0;
  TSize screen{1024, 768};
  std::function<void(int)> onPump;

  std::unique_ptr<kwui::ControlPeer> CreateControl(kwui::PeerKind, kwui::ControlSink&) override {
    return std::make_unique<CountingPeer>(&repaints);
  }
  std::unique_ptr<kwui::TimerPeer> CreateTimer(kwui::TimerSink&) override {
    return std::make_unique<NoTimer>();
  }
  void ProcessMessages() override {
    ++pumps;
    if (onPump) onPump(pumps);
  }
  void RunLoop() override {}
  void QuitLoop() override {}
  TSize PrimaryScreenSize() override { return screen; }
  void ShowMessageBox(const std::string&, const std::string&) override {}
  bool ApplySkin(const std::string&) override { return true; }
};

// Installs a counting back end and a fresh application object for a scope.
class ScopedWindowLayer {
 public:
  ScopedWindowLayer()
      : previousBackend_(kwui::InstallBackend(&backend)), previousApp_(Application) {
    Application = &app_;
  }
  ~ScopedWindowLayer() {
    app_.DestroyForms();
    Application = previousApp_;
    kwui::InstallBackend(previousBackend_);
  }
  ScopedWindowLayer(const ScopedWindowLayer&) = delete;
  ScopedWindowLayer& operator=(const ScopedWindowLayer&) = delete;

  CountingBackend backend;

 private:
  kwui::Backend* previousBackend_;
  TApplication* previousApp_;
  TApplication app_;
};

}  // namespace kwsystest
