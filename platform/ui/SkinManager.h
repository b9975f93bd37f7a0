// TsSkinManager: the component that gives every control of the program its skin.
//
//   auto* skins = new TsSkinManager(form);
//   skins->SetSkinName("MetroUI (internal)");
//   skins->SetActive(true);         // the back end now draws every skin section with that skin
//
// The skin is looked up by name when the manager is active: the back end knows the internal
// skins the program ships ("MetroUI (internal)" is the one there is; the Qt back end reads it
// as a style sheet, see qt/QtBackend.h). A name it does not know leaves the plain look. The
// other settings (directory, info, rules, third-party class lists, menu support, internal-skin
// shadow) are kept as set; skins from a directory are not read. Errors: none raise.
#pragma once

#include <string>

#include "platform/ui/Component.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiTypes.h"

// Which kinds of window the skin reaches, combined as bits.
enum TacSkinningRule : unsigned { srStdForms = 1, srStdDialogs = 2, srThirdParty = 4 };
using TacSkinningRules = unsigned;

// Class names of foreign controls to draw as a skinned kind, one per line.
struct TacThirdPartyList {
  std::string ThirdEdits = " ";
  std::string ThirdButtons = " ";
  std::string ThirdBitBtns = " ";
  std::string ThirdCheckBoxes = " ";
  std::string ThirdGroupBoxes = " ";
  std::string ThirdListViews = " ";
  std::string ThirdPanels = " ";
  std::string ThirdGrids = " ";
  std::string ThirdTreeViews = " ";
  std::string ThirdComboBoxes = " ";
  std::string ThirdWWEdits = " ";
  std::string ThirdVirtualTrees = " ";
  std::string ThirdGridEh = " ";
  std::string ThirdPageControl = " ";
  std::string ThirdTabControl = " ";
  std::string ThirdToolBar = " ";
  std::string ThirdStatusBar = " ";
  std::string ThirdSpeedButton = " ";
  std::string ThirdScrollControl = " ";
  std::string ThirdUpDown = " ";
  std::string ThirdScrollBar = " ";
  std::string ThirdStaticText = " ";
  std::string ThirdNativePaint = " ";
};

class TsSkinManager : public TComponent {
 public:
  explicit TsSkinManager(TComponent* owner);
  ~TsSkinManager() override;

  const std::string& SkinName() const { return skinName_; }
  void SetSkinName(const std::string& name);
  bool Active() const { return active_; }
  void SetActive(bool active);
  // Whether the back end knew the skin last applied.
  bool SkinApplied() const { return applied_; }

  const std::string& SkinDirectory() const { return skinDirectory_; }
  void SetSkinDirectory(const std::string& dir) { skinDirectory_ = dir; }
  const std::string& SkinInfo() const { return skinInfo_; }
  void SetSkinInfo(const std::string& info) { skinInfo_ = info; }
  TacSkinningRules SkinningRules() const { return rules_; }
  void SetSkinningRules(TacSkinningRules rules) { rules_ = rules; }
  TacThirdPartyList& ThirdParty() { return thirdParty_; }

  // Menu support: the skin section of the icon column and the font of the extra line.
  const std::string& IcoLineSkin() const { return icoLineSkin_; }
  void SetIcoLineSkin(const std::string& section) { icoLineSkin_ = section; }
  TFont* ExtraLineFont() { return &extraLineFont_; }

  // Shadow of the internal skin.
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor c) { shadowColor_ = c; }
  int ShadowOffset() const { return shadowOffset_; }
  void SetShadowOffset(int o) { shadowOffset_ = o; }
  int ShadowTransparency() const { return shadowTransparency_; }
  void SetShadowTransparency(int t) { shadowTransparency_ = t; }

 private:
  std::string skinName_;
  bool active_ = true;
  bool applied_ = false;
  std::string skinDirectory_;
  std::string skinInfo_;
  TacSkinningRules rules_ = srStdForms | srStdDialogs | srThirdParty;
  TacThirdPartyList thirdParty_;
  std::string icoLineSkin_;
  TFont extraLineFont_;
  TColor shadowColor_ = clBlack;
  int shadowOffset_ = 0;
  int shadowTransparency_ = 0;

  void Apply();
};
