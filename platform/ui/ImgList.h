// TImageList: a numbered list of small pictures that buttons take their glyphs from.
//
//   auto* icons = new TImageList(form);
//   icons->SetWidth(16); icons->SetHeight(16);
//   int google = icons->AddResource("icons/google");   // 0
//   button->SetImages(icons); button->SetImageIndex(google);
//
// A picture is named by a resource name that the back end resolves (the Qt back end loads the
// image resource ":/<name>.png", and "<name>@2x.png" for high-density screens when there is
// one). The list only keeps the names; a name the back end cannot find shows no glyph.
// Errors: none raise; an index out of range names no picture ("").
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Component.h"

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* owner) : TComponent(owner) {}

  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width; }
  int Height() const { return height_; }
  void SetHeight(int height) { height_ = height; }

  // Appends a picture and returns its index.
  int AddResource(const std::string& name);
  int Count() const { return static_cast<int>(names_.size()); }
  // The resource name of picture index, "" when out of range.
  std::string ResourceName(int index) const;

 private:
  int width_ = 16;
  int height_ = 16;
  std::vector<std::string> names_;
};
