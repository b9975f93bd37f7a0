// TFont: property storage, the points-to-pixels conversion and change notification.
#include "platform/ui/Font.h"

namespace {

// a * b / c rounded to nearest, halves away from zero (the platform's MulDiv).
int MulDiv(int a, int b, int c) {
  // Widened before multiplying, so the product of two ints cannot overflow.
  long long product = static_cast<long long>(a) * b;
  long long half = c / 2;
  // Division truncates toward zero, so half is added with the product's sign: 8 points give 768 /
  // 72, then (768 + 36) / 72 = 11, hence height -11.
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

// Back from -11: (-792 - 48) / 96 truncates to -8, so 8 points. A positive height gives a negative
// size.
int TFont::Size() const { return -MulDiv(height_, 72, kPixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, kPixelsPerInch, 72)); }

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

bool TFont::SameAs(const TFont& other) const {
  return name_ == other.name_ && height_ == other.height_ && color_ == other.color_ &&
         style_ == other.style_;
}

void TFont::Assign(const TFont& other) {
  if (&other == this || SameAs(other)) return;
  // Fields are written directly because going through the setters would notify once per changed
  // field.
  name_ = other.name_;
  height_ = other.height_;
  color_ = other.color_;
  style_ = other.style_;
  Changed();
}

void TFont::Changed() {
  if (onChange_) onChange_();
}
