// The GDI fonts behind the layer's FontRequest: one HFONT per distinct request, made with
// CreateFontW, and the face chosen for it. Only files in this folder include it.
//
//   FontCache fonts;
//   const ResolvedFont& f = fonts.Get(FontRequest{"맑은 고딕", -12}, 96);
//   SendMessageW(edit, WM_SETFONT, (WPARAM)f.font, TRUE);
//
// Faces: "맑은 고딕" (or "Malgun Gothic") is taken when the system has it, otherwise the first of
// NanumGothic, Noto Sans CJK KR, UnDotum, Baekmuk Gulim, Gulim, Dotum that it has, all with
// HANGUL_CHARSET so the font mapper keeps a face that has Hangul (Wine's default control font shows
// Hangul as boxes). Any other family is taken as it stands when the system has it (with its own
// character set), and falls back to the same Korean faces when not ("Tahoma" to DejaVu Sans first,
// as the Qt back end does); an empty name means "맑은 고딕". Heights follow TFont: negative is the
// character height, positive the cell height, both in pixels at 96 dots per inch and scaled to the
// window's dots per inch; 0 is -11. Thread-compatible: one cache per back end, used on the window
// thread.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <tuple>

#include "platform/ui/Backend.h"

namespace kwui::win32 {

struct ResolvedFont {
  HFONT font = nullptr;
  std::wstring asked;  // the family the layer asked for
  std::wstring face;   // the face handed to CreateFontW
  BYTE charset = DEFAULT_CHARSET;
};

class FontCache {
 public:
  FontCache() = default;
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font for font at dpi (dots per inch); made on first use and kept until the cache goes.
  const ResolvedFont& Get(const FontRequest& font, int dpi);

 private:
  using Key = std::tuple<std::string, int, unsigned, int>;
  std::map<Key, ResolvedFont> fonts_;
  std::map<std::wstring, BYTE> faces_;  // face -> character set found; 0xFF: not installed

  // The character set the system has face in (HANGUL_CHARSET preferred), or 0xFF.
  BYTE FaceCharset(const std::wstring& face);
};

// The face name GDI actually used for font (GetTextFaceW through a screen DC).
std::wstring FaceInUse(HFONT font);

}  // namespace kwui::win32
