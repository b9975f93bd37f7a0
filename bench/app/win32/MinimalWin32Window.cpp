// The yardstick for Quorvel.exe's start-up on Windows: the same window written straight on
// Win32, with the same controls, texts, fonts, glyphs, colours and resources (it links the
// program's resource script), and nothing of the window layer, the library or the provider
// table. Every control but the memo (the system's edit control, as in the program) is a child
// window of one registered class that paints itself, flat, as the program's back end paints its
// own; the glyphs are the program's PNG resources decoded with WIC. With KW_EXIT_AFTER_FIRST_PAINT
// set (not "0") it quits once the window has painted the first time, as the program does.
#include <windows.h>

#include <wincodec.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr COLORREF kPanelFill = RGB(0xF3, 0xF3, 0xF3), kPanelBorder = RGB(0xD6, 0xD6, 0xD6);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF), kGroup = RGB(0xFA, 0xFA, 0xFA);
constexpr COLORREF kGroupBorder = RGB(0xE1, 0xE1, 0xE1), kButtonFill = RGB(0xE9, 0xE9, 0xE9);
constexpr COLORREF kButtonBorder = RGB(0xC8, 0xC8, 0xC8), kBlue = RGB(0, 0, 0xFF);
// Marks "no border". RGB leaves the top byte zero, so no colour made with it can equal this value.
constexpr COLORREF kNone = 0xFFFFFFFF;

enum class Kind { kPanel, kButton, kLabel, kLink };

// What ControlProc and Paint need to draw one control. WinMain fills it with positional braces, so
// the order of the fields matters, and fields left out at the end keep their defaults. The handles
// are borrowed: nothing here deletes them.
struct Control {
  Kind kind = Kind::kPanel;
  COLORREF fill = 0;
  COLORREF border = 0;
  HFONT font = nullptr;
  HBITMAP glyph = nullptr;  // buttons: 16 x 16, premultiplied alpha, or null
  bool wrap = false;
};

// Each control window keeps a pointer to its entry here, so entries must not move while windows
// exist; a fixed array ensures that. WinMain uses 14 of the 32, and adding more than 32 needs a
// larger array.
Control gControls[32];
int gControlCount = 0;
HFONT gFont = nullptr, gLinkFont = nullptr;
bool gExitAfterPaint = false, gPainted = false;

// Called by EnumFontFamiliesExW only for a match, so being called at all is the answer; returning
// 0 ends the enumeration after the first one.
int CALLBACK FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// "맑은 고딕" when the system has it, else the first Korean face it has, with HANGUL_CHARSET.
HFONT KoreanFont(bool link) {
  static const wchar_t* const faces[] = {L"맑은 고딕",        L"Malgun Gothic", L"NanumGothic",
                                         L"Noto Sans CJK KR", L"UnDotum",       L"Gulim"};
  // Stays the choice when no face is found; GDI's font mapper then picks a substitute.
  const wchar_t* chosen = faces[0];
  HDC screen = GetDC(nullptr);
  for (const wchar_t* face : faces) {
    LOGFONTW wanted{};
    // With the charset given, a face of the right name but without Korean characters is not
    // reported.
    wanted.lfCharSet = HANGUL_CHARSET;
    // One character less than the field holds: the zeroed structure then keeps its terminator.
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(screen, &wanted, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
    if (found) {
      chosen = face;
      break;
    }
  }
  ReleaseDC(nullptr, screen);
  // A negative height asks for 12 pixels of character height, not of line cell height. link
  // doubles as the italic and underline flags.
  return CreateFontW(-12, 0, 0, 0, link ? FW_BOLD : FW_NORMAL, link, link, FALSE, HANGUL_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, chosen);
}

// The PNG resource decoded into a 32-bit top-down bitmap with premultiplied alpha, or null.
HBITMAP DecodeGlyph(IWICImagingFactory* wic, const wchar_t* resource) {
  HRSRC found = FindResourceW(nullptr, resource, MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return nullptr;
  // Resource memory belongs to the loaded module and needs no freeing; the stream reads it in
  // place.
  void* bytes = LockResource(LoadResource(nullptr, found));
  const DWORD size = SizeofResource(nullptr, found);
  HBITMAP bitmap = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  UINT width = 0, height = 0;
  // Each step needs the one before it, and the chain stops at the first failure, leaving the later
  // pointers null for the releases below. The target format has its colours premultiplied by
  // alpha, as AlphaBlend requires.
  if (SUCCEEDED(wic->CreateStream(&stream)) &&
      SUCCEEDED(stream->InitializeFromMemory(static_cast<BYTE*>(bytes), size)) &&
      SUCCEEDED(wic->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                             &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) &&
      SUCCEEDED(wic->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                      nullptr, 0, WICBitmapPaletteTypeCustom)) &&
      SUCCEEDED(converter->GetSize(&width, &height))) {
    BITMAPINFO info{};
    // The negative height makes the first row the top one, the order in which CopyPixels delivers.
    // At 32 bits a row is exactly width * 4 bytes, without padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER),
                      static_cast<LONG>(width),
                      -static_cast<LONG>(height),
                      1,
                      32,
                      BI_RGB,
                      0,
                      0,
                      0,
                      0,
                      0};
    void* pixels = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap != nullptr && FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                                          static_cast<BYTE*>(pixels)))) {
      // A bitmap with no valid pixels is dropped, so the caller sees null and draws the button
      // without a glyph.
      DeleteObject(bitmap);
      bitmap = nullptr;
    }
  }
  if (converter) converter->Release();
  if (frame) frame->Release();
  if (decoder) decoder->Release();
  if (stream) stream->Release();
  return bitmap;
}

// Draws in layers: fill, border, then text and glyph. The fill must cover the whole client area,
// because ControlProc suppresses the system's erasing.
void Paint(HWND window, HDC dc, const Control& c) {
  RECT r{};
  GetClientRect(window, &r);
  HBRUSH fill = CreateSolidBrush(c.fill);
  FillRect(dc, &r, fill);
  DeleteObject(fill);
  if (c.border != kNone) {
    HBRUSH border = CreateSolidBrush(c.border);
    FrameRect(dc, &r, border);
    DeleteObject(border);
  }
  wchar_t text[256] = L"";
  const int length = GetWindowTextW(window, text, 256);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, c.font);
  SetTextColor(dc, c.kind == Kind::kLink ? kBlue : GetSysColor(COLOR_BTNTEXT));
  if (c.kind == Kind::kButton) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, length, &extent);
    // 16 pixels of glyph and a gap of 4.
    const int glyphWidth = c.glyph != nullptr ? 20 : 0;
    // Glyph and caption are centred as one block: in a button 177 wide with a caption of 40, x =
    // (177 - 40 - 20) / 2 = 58, and the caption starts at 78.
    int x = (r.right - extent.cx - glyphWidth) / 2;
    if (c.glyph != nullptr) {
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, c.glyph);
      // The constant alpha of 255 leaves the blending to the alpha of each pixel.
      BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      AlphaBlend(dc, x, (r.bottom - 16) / 2, 16, 16, source, 0, 0, 16, 16, blend);
      // The glyph is taken out before its context is deleted, so that it can be selected again at
      // the next paint.
      SelectObject(source, old);
      DeleteDC(source);
      x += glyphWidth;
    }
    TextOutW(dc, x, (r.bottom - extent.cy) / 2, text, length);
  } else if (c.kind != Kind::kPanel) {
    // The conditional binds weaker than "|", so an unwrapped label gets both flags; DT_VCENTER
    // works only together with DT_SINGLELINE.
    DrawTextW(dc, text, length, &r, c.wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  }
}

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for messages that arrive while CreateWindowExW is still running, since Add stores the
  // pointer afterwards; hence the checks below.
  const Control* c = reinterpret_cast<const Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    // Claims the background is erased; Paint fills it anyway, and erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (c != nullptr) Paint(window, dc, *c);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SETCURSOR:
      if (c != nullptr && c->kind == Kind::kLink) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        // TRUE ends the handling; otherwise DefWindowProcW would put the class's arrow back.
        return TRUE;
      }
      break;
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
      EndPaint(window, &ps);
      // Only the first paint asks to quit. The request is remembered by the thread, so it also
      // works when the paint comes from UpdateWindow, before the message loop runs.
      if (!gPainted && gExitAfterPaint) PostQuitMessage(0);
      gPainted = true;
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Copies the description into the next free entry, creates the window and ties the two together.
// The class must be registered before the first call. With visible false the control stays hidden
// when the form is shown.
HWND Add(HWND parent, int x, int y, int w, int h, const wchar_t* text, Control c,
         bool visible = true) {
  Control* kept = &gControls[gControlCount++];
  *kept = c;
  HWND window = CreateWindowExW(0, L"KwMinimalControl", text,
                                WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0), x, y, w, h,
                                parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(kept));
  return window;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  const char* v = std::getenv("KW_EXIT_AFTER_FIRST_PAINT");
  gExitAfterPaint = v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
  // COM has to be ready on this thread before the WIC factory is created.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  gFont = KoreanFont(false);
  gLinkFont = KoreanFont(true);

  WNDCLASSEXW form{};
  // Neither class names a background brush, so the window procedures fill their areas themselves.
  form.cbSize = sizeof(form);
  form.lpfnWndProc = FormProc;
  form.hInstance = instance;
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.hIcon = LoadIconW(instance, L"ICONS_QUORVEL");
  form.lpszClassName = L"KwMinimalForm";
  RegisterClassExW(&form);
  WNDCLASSEXW control{};
  control.cbSize = sizeof(control);
  control.lpfnWndProc = ControlProc;
  control.hInstance = instance;
  control.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  control.lpszClassName = L"KwMinimalControl";
  RegisterClassExW(&control);

  // WS_CLIPCHILDREN keeps the form's own fill from painting over the panels.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
  RECT frame{0, 0, 329, 229};
  // Grows the client size of 329 x 229 by caption and borders. left and top turn negative, which
  // is why the outer size is taken as a difference.
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  HWND window = CreateWindowExW(
      0, L"KwMinimalForm", L"Quorvel 0.9.1", style, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
      (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, nullptr, nullptr, instance, nullptr);

  // Stays null when the factory cannot be made; the buttons then appear with captions only.
  IWICImagingFactory* wic = nullptr;
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&wic));
  HWND p1 = Add(window, 0, 0, 329, 229, L"", {Kind::kPanel, kPanelFill, kNone, gFont});
  HWND box = Add(p1, 9, 9, 311, 182, L"", {Kind::kPanel, kWhite, kPanelBorder, gFont});
  HWND p2 = Add(box, 4, 4, 185, 174, L"", {Kind::kPanel, kGroup, kGroupBorder, gFont});
  const wchar_t* const glyphs[] = {L"ICONS_GOOGLE_PNG", L"ICONS_NAVER_PNG", L"ICONS_DAUM_PNG",
                                   L"ICONS_YAHOO_PNG", L"ICONS_BING_PNG"};
  const wchar_t* const captions[] = {L"구  글", L"네이버", L"다  음", L"야  후", L"  빙  "};
  for (int i = 0; i < 5; ++i) {
    HBITMAP glyph = wic != nullptr ? DecodeGlyph(wic, glyphs[i]) : nullptr;
    Add(p2, 4, 12 + 31 * i, 177, 25, captions[i],
        {Kind::kButton, kButtonFill, kButtonBorder, gFont, glyph});
  }
  // The decoded bitmaps do not depend on the factory, so it can go before the first paint.
  if (wic != nullptr) wic->Release();
  // The memo is the system's edit control, hidden, as the program's is.
  HWND memo = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                              WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 272, 136, 25,
                              37, box, nullptr, instance, nullptr);
  // The edit control draws itself and learns its font only by this message; it is hidden, so no
  // redraw is asked for.
  SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(gFont), FALSE);
  HWND p3 = Add(box, 192, 1, 118, 180, L"", {Kind::kPanel, kWhite, kNone, gFont});
  Add(p3, 3, 3, 112, 120,
      L"원하는 검색공급자를 클릭하여 추가할 수 있습니다.\r\n\r\n추가된 검색공급자를 확인하려면 "
      L"IE를 종료후 재실행해주세요.",
      {Kind::kLabel, kWhite, kNone, gFont, nullptr, true});
  Add(p3, 3, 129, 112, 30, L"사용 방법 및 문의는 여길 클릭하세요.",
      {Kind::kLink, kWhite, kNone, gLinkFont, nullptr, true});
  Add(p1, 13, 202, 144, 15, L"만든이 KW - quorvel.kr", {Kind::kLabel, kPanelFill, kNone, gFont});
  Add(p1, 196, 202, 42, 15, L"등록Ok!", {Kind::kLabel, kPanelFill, kNone, gFont}, false);
  Add(p1, 256, 198, 60, 25, L"닫기", {Kind::kButton, kButtonFill, kButtonBorder, gFont});

  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  // Ends on WM_QUIT (0) and also on an error (-1), which a plain test for non-zero would take for
  // a message.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Needed when the first paint ended the loop and the window still exists; after the user closed
  // it, the call merely fails.
  DestroyWindow(window);
  CoUninitialize();
  return 0;
}
