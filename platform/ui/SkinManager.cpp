// TsSkinManager: applying the named skin through the back end.
#include "platform/ui/SkinManager.h"

#include "platform/ui/Backend.h"

TsSkinManager::TsSkinManager(TComponent* owner) : TComponent(owner) {}

TsSkinManager::~TsSkinManager() {
  // Only a skin that took effect is undone, so a manager whose skin was never applied leaves the
  // current look alone.
  if (applied_) {
    if (kwui::Backend* backend = kwui::CurrentBackend()) backend->ApplySkin(std::string());
  }
}

void TsSkinManager::SetSkinName(const std::string& name) {
  if (name == skinName_) return;
  skinName_ = name;
  Apply();
}

void TsSkinManager::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  Apply();
}

void TsSkinManager::Apply() {
  kwui::Backend* backend = kwui::CurrentBackend();
  if (backend == nullptr) {
    applied_ = false;
    return;
  }
  // ApplySkin stands first so that it also runs for an inactive manager and clears the look. The
  // later tests keep applied_ false then, even if the back end reports success.
  applied_ =
      backend->ApplySkin(active_ ? skinName_ : std::string()) && active_ && !skinName_.empty();
}
