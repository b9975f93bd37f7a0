// The Qt 6 Widgets back end of the window layer. Only files in this folder include it.
//
// Skins: the internal skin "NAME (internal)" is the style sheet in the Qt resource
// ":/kwui/skins/NAME.qss", which the program embeds (the program's resources carry
// "MetroUI.qss"). Its rules select widgets by the dynamic properties "skinSection" and "bevel".
// Fonts: "맑은 고딕" falls back to the Korean families of kKoreanFallbacks in their order, so that
// any one of Debian's Korean fonts renders Hangul; "Tahoma" to DejaVu Sans, then the same.
// Start: when no platform plugin can open a display, the constructor writes the line it was given
// and ends the process with status 1 (see TUiBackend); Qt's own start-up messages are held back
// until it is known that the start succeeded.
#pragma once

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"

namespace kwui::qt {

// Malgun Gothic, then one family of each Debian package with Hangul: fonts-nanum,
// fonts-noto-cjk, fonts-unfonts-core, fonts-baekmuk.
inline constexpr const char* kKoreanFallbacks[] = {"Malgun Gothic", "NanumGothic",
                                                   "Noto Sans CJK KR", "UnDotum", "Baekmuk Gulim"};

class QtBackend final : public Backend {
 public:
  explicit QtBackend(const std::string& noDisplayLine);
  ~QtBackend() override;

  std::unique_ptr<ControlPeer> CreateControl(PeerKind kind, ControlSink& sink) override;
  std::unique_ptr<TimerPeer> CreateTimer(TimerSink& sink) override;
  void ProcessMessages() override;
  void RunLoop() override;
  void QuitLoop() override;
  TSize PrimaryScreenSize() override;
  void ShowMessageBox(const std::string& title, const std::string& text) override;
  bool ApplySkin(const std::string& skinName) override;
  void SetBusyCursor(bool busy) override;
  void SetDesktopFileName(const std::string& name) override;

 private:
  std::string programName_;
  int argc_ = 1;
  std::vector<char*> argv_;
  std::unique_ptr<QApplication> app_;
  bool looping_ = false;
  bool quitAsked_ = false;
  bool busy_ = false;
};

}  // namespace kwui::qt
