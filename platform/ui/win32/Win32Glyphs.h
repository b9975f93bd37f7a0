// Button glyphs for the Win32 back end: the program's PNG images, embedded as RCDATA resources
// named after the image list's names: "icons/google" is the file "icons/google.png" (and
// "icons/google@2x.png" for screens above 1.5 times 96 dots per inch, when present), whose
// resource name is the file name upper-cased with every character other than an ASCII letter or
// digit made "_" (ICONS_GOOGLE_PNG, ICONS_GOOGLE_2X_PNG). They are decoded
// with the system's imaging component (WIC) into premultiplied 32-bit bitmaps and drawn with
// their alpha. Only files in this folder include it.
//
//   GlyphCache glyphs;
//   const Glyph* g = glyphs.Get("icons/google", 96);
//   if (g) DrawGlyph(dc, *g, x, y, 16);
//
// A name with no resource, or one that does not decode, gives null (no glyph, nothing raised).
// Needs COM initialised on the calling thread (the back end does it). Thread-compatible.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace kwui::win32 {

// The resource name of an image file or resource name: upper-cased, every byte other than an
// ASCII letter or digit made "_" ("icons/google@2x.png" is ICONS_GOOGLE_2X_PNG, the program's
// icon "icons/quorvel" is ICONS_QUORVEL).
std::wstring ResourceName(const std::string& file);

struct Glyph {
  HBITMAP bitmap = nullptr;  // 32 bits, premultiplied alpha, top-down
  int width = 0;
  int height = 0;
};

class GlyphCache {
 public:
  GlyphCache() = default;
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // The picture for name at dpi, or null.
  const Glyph* Get(const std::string& name, int dpi);

 private:
  std::map<std::string, Glyph> glyphs_;  // by resource name; a null bitmap: none

  const Glyph* Load(const std::string& resource);
};

// Draws glyph scaled into the size x size square at x, y, blending with what dc holds.
void DrawGlyph(HDC dc, const Glyph& glyph, int x, int y, int size);

}  // namespace kwui::win32
