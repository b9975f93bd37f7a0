// Font requests to HFONTs: face fall-back by enumeration, heights and styles.
#include "platform/ui/win32/Win32Fonts.h"

#include "platform/ui/win32/Utf16.h"

namespace kwui::win32 {

namespace {

// Marks a face that enumeration did not find. FaceCharset caches it like a real character set, so
// a missing face is searched for only once.
constexpr BYTE kMissing = 0xFF;

const wchar_t kMalgun[] = L"\uB9D1\uC740 \uACE0\uB515";  // 맑은 고딕
// In order of preference: Get takes the first one installed.
const wchar_t* const kKoreanFaces[] = {
    kMalgun,    L"Malgun Gothic", L"NanumGothic", L"Noto Sans CJK KR",
    L"UnDotum", L"Baekmuk Gulim", L"Gulim",       L"Dotum"};

bool IsMalgun(const std::wstring& name) { return name == kMalgun || name == L"Malgun Gothic"; }

// Keeps the first character set reported and lets only Hangul replace it: ANSI followed by Hangul
// ends as Hangul, ANSI followed by Greek stays ANSI.
int CALLBACK NoteCharset(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) {
  BYTE* best = reinterpret_cast<BYTE*>(found);
  if (*best == kMissing || font->lfCharSet == HANGUL_CHARSET) *best = font->lfCharSet;
  return *best == HANGUL_CHARSET ? 0 : 1;  // Hangul found: no need to look further
}

int ScaledHeight(int height, int dpi) {
  // A negative height asks for the character height without internal leading. The default of -11
  // stays -11 at 96 dots per inch and becomes -22 at 192.
  if (height == 0) height = -11;
  return MulDiv(height, dpi, 96);
}

}  // namespace

// The cache owns its fonts, so an HFONT from Get must not be used after the cache is gone.
FontCache::~FontCache() {
  for (auto& [key, resolved] : fonts_) {
    if (resolved.font != nullptr) DeleteObject(resolved.font);
  }
}

BYTE FontCache::FaceCharset(const std::wstring& face) {
  auto it = faces_.find(face);
  if (it != faces_.end()) return it->second;
  BYTE found = kMissing;
  // lfFaceName holds LF_FACESIZE units including the terminating zero, which the zeroed structure
  // supplies. A longer name stays kMissing.
  if (face.size() < LF_FACESIZE) {
    LOGFONTW want{};
    want.lfCharSet = DEFAULT_CHARSET;  // every character set the face comes in
    face.copy(want.lfFaceName, face.size());
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &want, NoteCharset, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
  }
  faces_.emplace(face, found);
  return found;
}

const ResolvedFont& FontCache::Get(const FontRequest& font, int dpi) {
  // The density is part of the key, so one request at two densities makes two fonts.
  Key key{font.name, font.height, font.style, dpi};
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;

  ResolvedFont r;
  r.asked = Widen(font.name);
  std::wstring wanted = r.asked.empty() ? std::wstring(kMalgun) : r.asked;
  // Malgun Gothic may be installed under its Korean or its English name, so it skips the direct
  // lookup and goes to the list below, which tries both first.
  BYTE charset = IsMalgun(wanted) ? kMissing : FaceCharset(wanted);
  if (charset != kMissing) {
    r.face = wanted;
  } else if (wanted == L"Tahoma" && (charset = FaceCharset(L"DejaVu Sans")) != kMissing) {
    r.face = L"DejaVu Sans";  // where Tahoma is missing (Wine without its own fonts)
  } else {
    for (const wchar_t* face : kKoreanFaces) {
      if (FaceCharset(face) != kMissing) {
        r.face = face;
        break;
      }
    }
    if (r.face.empty()) r.face = kMalgun;  // none installed: let the font mapper choose
    charset = HANGUL_CHARSET;
  }
  r.charset = charset;
  r.font = CreateFontW(
      ScaledHeight(font.height, dpi), 0, 0, 0, (font.style & fsBold) != 0 ? FW_BOLD : FW_NORMAL,
      (font.style & fsItalic) != 0, (font.style & fsUnderline) != 0,
      (font.style & fsStrikeOut) != 0, r.charset, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
      CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, r.face.c_str());
  return fonts_.emplace(key, std::move(r)).first->second;
}

std::wstring FaceInUse(HFONT font) {
  HDC dc = GetDC(nullptr);
  // GetTextFaceW reports what the font mapper really chose for the selected font, which can differ
  // from the face asked for.
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  // The old font goes back before the release, since a font must not be deleted while selected
  // into a device context.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  face[LF_FACESIZE - 1] = L'\0';
  return std::wstring(face);
}

}  // namespace kwui::win32
