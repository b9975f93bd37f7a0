// The skinned controls: TsPanel, TsSpeedButton, TsButton and TsLabel, and TsSkinData, the skin
// section each is drawn with.
//
//   auto* panel = new TsPanel(form);
//   panel->SkinData()->SetSkinSection("PANEL");
//   auto* google = new TsSpeedButton(form);
//   google->SkinData()->SetSkinSection("BUTTON");
//   google->SetImages(icons); google->SetImageIndex(0);
//
// Each control carries the name of its skin section; the skin manager's skin (SkinManager.h)
// decides what a section looks like. A panel's raised or lowered outer bevel (raised at creation)
// takes one pixel on each side of the area its aligned children fill. A speed button has no
// window handle and takes the keyboard focus only when made a tab stop; a button (TsButton) is a
// tab stop from creation, and one with Cancel set is what Escape presses in its form.
// TsLabel is a label of its own kind beside TLabel (both derive from TCustomLabel), as on the
// platform: a skinned label is not a TLabel. Errors: none raise.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/ImgList.h"
#include "platform/ui/StdCtrls.h"

class TsSkinData {
 public:
  explicit TsSkinData(std::function<void(const std::string&)> onChange)
      : onChange_(std::move(onChange)) {}
  const std::string& SkinSection() const { return section_; }
  void SetSkinSection(const std::string& section);

 private:
  std::string section_;
  std::function<void(const std::string&)> onChange_;
};

class TsPanel : public TWinControl {
 public:
  explicit TsPanel(TComponent* owner);

  TsSkinData* SkinData() { return &skin_; }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut bevel);

 protected:
  TRect AlignArea() const override;

 private:
  TsSkinData skin_;
  TBevelCut bevelOuter_ = bvRaised;
};

class TsSpeedButton : public TControl {
 public:
  explicit TsSpeedButton(TComponent* owner);

  TsSkinData* SkinData() { return &skin_; }
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);

 private:
  TsSkinData skin_;
  TImageList* images_ = nullptr;
  int imageIndex_ = -1;

  void PushGlyph();
};

class TsButton : public TWinControl {
 public:
  explicit TsButton(TComponent* owner);
  TsSkinData* SkinData() { return &skin_; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  bool IsCancel() const override { return cancel_; }

 private:
  TsSkinData skin_;
  bool cancel_ = false;
};

class TsLabel : public TCustomLabel {
 public:
  explicit TsLabel(TComponent* owner);
  TsSkinData* SkinData() { return &skin_; }

 private:
  TsSkinData skin_;
};
