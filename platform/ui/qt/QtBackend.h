// The Qt 6 Widgets back end of the window layer. Only files in this folder include it.
//
// Skins: the internal skin "NAME (internal)" is the style sheet in the Qt resource
// ":/kwui/skins/NAME.qss", which the program embeds (the program's resources carry
// "MetroUI.qss"). Its rules select widgets by the dynamic properties "skinSection" and "bevel".
// Fonts: "맑은 고딕" falls back to NanumGothic, then Noto Sans CJK KR; "Tahoma" to DejaVu Sans,
// then the same Korean families.
#pragma once

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"

namespace kwui::qt {

class QtBackend final : public Backend {
 public:
  QtBackend();
  ~QtBackend() override;

  std::unique_ptr<ControlPeer> CreateControl(PeerKind kind, ControlSink& sink) override;
  std::unique_ptr<TimerPeer> CreateTimer(TimerSink& sink) override;
  void ProcessMessages() override;
  void RunLoop() override;
  void QuitLoop() override;
  TSize PrimaryScreenSize() override;
  void ShowMessageBox(const std::string& title, const std::string& text) override;
  bool ApplySkin(const std::string& skinName) override;

 private:
  std::string programName_;
  int argc_ = 1;
  std::vector<char*> argv_;
  std::unique_ptr<QApplication> app_;
  bool looping_ = false;
  bool quitAsked_ = false;
};

}  // namespace kwui::qt
