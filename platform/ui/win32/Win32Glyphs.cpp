// Decoding embedded PNG resources with WIC, and drawing them with their alpha.
#include "platform/ui/win32/Win32Glyphs.h"

#include <wincodec.h>

namespace kwui::win32 {

namespace {

// Releases a COM interface when the scope ends.
template <class T>
struct ComRef {
  T* p = nullptr;
  ~ComRef() {
    if (p != nullptr) p->Release();
  }
  // Hands a COM call the slot to fill. It releases nothing already held, so it needs an empty
  // reference, as each use in Decode is.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

// The bytes of the RCDATA resource for an image file name in the running program, or null.
const BYTE* ResourceBytes(const std::string& file, DWORD& size) {
  HMODULE self = GetModuleHandleW(nullptr);
  std::wstring name = ResourceName(file);
  HRSRC found = FindResourceW(self, name.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return nullptr;
  // Resource memory stays mapped with the module, so nothing has to be freed and WIC can read the
  // bytes in place.
  HGLOBAL loaded = LoadResource(self, found);
  size = SizeofResource(self, found);
  return loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
}

// Runs stream, decoder, first frame and converter in turn, then copies the pixels into a DIB
// section. The chain of || stops at the first failure, and a failure at any stage returns a Glyph
// with a null bitmap, which Load keeps as "no picture".
Glyph Decode(const BYTE* bytes, DWORD size) {
  Glyph glyph;
  ComRef<IWICImagingFactory> factory;
  ComRef<IWICStream> stream;
  ComRef<IWICBitmapDecoder> decoder;
  ComRef<IWICBitmapFrameDecode> frame;
  ComRef<IWICFormatConverter> converter;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) ||
      FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes), size)) ||
      FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeCustom))) {
    return glyph;
  }
  UINT width = 0, height = 0;
  // The limit also bounds the sizes computed below: at most 1024 * 4 * 1024 bytes, 4 MiB, which
  // fits a UINT.
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 1024 ||
      height > 1024) {
    return glyph;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, as WIC hands the rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return glyph;
  // Four bytes a pixel makes every row a multiple of four bytes, the row alignment of a DIB
  // section, so WIC can write straight into bits.
  UINT stride = width * 4;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) {
    DeleteObject(bitmap);
    return glyph;
  }
  glyph.bitmap = bitmap;
  glyph.width = static_cast<int>(width);
  glyph.height = static_cast<int>(height);
  return glyph;
}

}  // namespace

std::wstring ResourceName(const std::string& file) {
  std::wstring name;
  // Unsigned, so bytes above 0x7F compare as positive numbers. A character of three UTF-8 bytes
  // becomes three underscores.
  for (unsigned char c : file) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    name += !alnum                   ? L'_'
            : (c >= 'a' && c <= 'z') ? static_cast<wchar_t>(c - 'a' + 'A')
                                     : static_cast<wchar_t>(c);
  }
  return name;
}

GlyphCache::~GlyphCache() {
  for (auto& [name, glyph] : glyphs_) {
    if (glyph.bitmap != nullptr) DeleteObject(glyph.bitmap);
  }
}

const Glyph* GlyphCache::Get(const std::string& name, int dpi) {
  if (name.empty()) return nullptr;
  // Whole-number form of dpi > 144. At 144, 288 > 288 is false and the plain image is used; at
  // 168, 336 > 288 tries the @2x image first and falls through when there is none.
  if (dpi * 2 > 96 * 3) {
    if (const Glyph* large = Load(name + "@2x.png")) return large;
  }
  return Load(name + ".png");
}

const Glyph* GlyphCache::Load(const std::string& resource) {
  auto it = glyphs_.find(resource);
  if (it == glyphs_.end()) {
    DWORD size = 0;
    const BYTE* bytes = ResourceBytes(resource, size);
    // Failures are stored too, so a missing image is looked up once. Map entries do not move on
    // later inserts, so the pointer returned stays good as long as the cache.
    it = glyphs_.emplace(resource, bytes != nullptr ? Decode(bytes, size) : Glyph{}).first;
  }
  return it->second.bitmap != nullptr ? &it->second : nullptr;
}

void DrawGlyph(HDC dc, const Glyph& glyph, int x, int y, int size) {
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, glyph.bitmap);
  // AC_SRC_ALPHA expects premultiplied colour, which the PBGRA format chosen in Decode gives; 255
  // adds no fading of its own.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, x, y, size, size, source, 0, 0, glyph.width, glyph.height, blend);
  // A bitmap can be selected into one memory DC at a time, so it is put back out for the next draw
  // and for the cache's DeleteObject.
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace kwui::win32
