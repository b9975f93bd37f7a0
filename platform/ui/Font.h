// TFont: the font of a control (name, height, colour, styles), as the layout and the form set it.
//
//   TFont* f = label->Font();
//   f->SetName("Tahoma");
//   f->SetSize(8);          // 8 points: height -11 at 96 dots per inch
//   f->SetStyle(fsBold | fsItalic | fsUnderline);
//
// Height follows the platform: a negative height is the character height in pixels (-12 is
// 9 points at 96 dots per inch), a positive one the cell height. Size is in points and is
// derived from the height: Size() is -Height() * 72 / 96 rounded to nearest, SetSize(p) sets the
// height to -(p * 96 / 72) rounded to nearest. Names are UTF-8 texts and may hold any bytes;
// an empty name means the back end's default family.
// Each change calls the owner's change callback once; setting the value a font already has
// calls nothing. Errors: none.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/UiTypes.h"

class TFont {
 public:
  static constexpr int kPixelsPerInch = 96;

  TFont() = default;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  int Height() const { return height_; }
  void SetHeight(int height);
  int Size() const;
  void SetSize(int points);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);

  // Copies name, height, colour and styles from other; one change call when anything differs.
  void Assign(const TFont& other);
  bool SameAs(const TFont& other) const;

  // Called after every change (the control that owns the font sets it).
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  std::string name_ = "Tahoma";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_ = 0;
  std::function<void()> onChange_;

  void Changed();
};
