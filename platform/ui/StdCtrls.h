// The standard controls the form uses: labels (TCustomLabel, TLabel) and the memo (TMemo).
//
//   auto* link = new TLabel(form);
//   link->SetParent(panel);
//   link->SetBounds(3, 129, 112, 30);
//   link->SetWordWrap(true);
//   link->SetCaption("...");
//   link->OnClick = MakeEvent(form, &TfrmMain::lblWebHomeClick);
//
// A label sizes itself to its caption while AutoSize is on (the default, as on the platform):
// one line keeps its left and top and takes the text's width and height; a wrapped label keeps
// its width and takes the height of the wrapped text. Sizing needs a back end to measure the
// text; with none the bounds stay as placed. A label takes the keyboard focus only when made a
// tab stop (a link, say), and has no window handle. Errors: none raise.
#pragma once

#include <string>

#include "platform/ui/Controls.h"

class TCustomLabel : public TControl {
 public:
  explicit TCustomLabel(TComponent* owner);

  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on) { transparent_ = on; }

  // Sizes the label to its caption now (see above).
  void AdjustBounds();

 protected:
  void CaptionChanged() override { AdjustBounds(); }
  void FontChanged() override { AdjustBounds(); }
  void BoundsChangedByAlign(const TRect& before) override;

 private:
  bool wordWrap_ = false;
  TTextLayout layout_ = tlTop;
  bool autoSize_ = true;
  bool transparent_ = true;
  bool adjusting_ = false;
};

// The platform's plain label.
class TLabel : public TCustomLabel {
 public:
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};

// A multi-line text box.
class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* owner);

  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap);
  // The whole text (lines joined by "\r\n"), the same as Caption.
  const std::string& Text() const { return Caption(); }
  void SetText(const std::string& text) { SetCaption(text); }

 private:
  bool wordWrap_ = true;
};
