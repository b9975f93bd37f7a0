// The Win32 back end: windows mirror the controls, clicks and the close box reach the handlers
// through the windows' messages, resizing moves anchored controls, the window timer fires
// through the message loop, Korean text has glyphs in the font made for it, links show the
// hand, glyphs come from the program's resources, and the flat skin is drawn in its colours;
// the keyboard walks buttons and links through nested panels, Escape presses the cancel button,
// the focus is ringed, Active Accessibility reads roles, names and default actions and hears the
// status alert, the window keeps its minimum size, carries the program's icon and shows the busy
// cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/SkinCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/win32/Win32Inspect.h"
#include "tests/platform/ui/win32/KoreanFaces.h"
#include "tests/support/ScopedApplication.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using kwtest::IsKoreanFace;
using kwtest::PumpUntil;
using kwtest::ScopedApplication;
namespace win = kwui::win32;

// Builds small forms, drives them through the win::Simulate calls and compares what win::Inspect
// reads back from the real windows with what was set on the controls. Each test makes its own form
// and hands it to its controls' constructors; nothing here deletes a control. KeyboardForm is the
// larger layout that the keyboard, focus, accessibility, size and cursor tests share. The skin
// belongs to the one current back end and outlives a form, so a test that applies one ends by
// applying the empty name, or later tests would run skinned.
const char kKorean[] = "등록Ok! 원하는 검색공급자를 클릭하여 추가할 수 있습니다.";

// Works in two rounds: the first checks what the windows hold after properties were set on a
// hidden form, the second changes wrapping and visibility while the form is on screen.
TEST(Win32Backend, WindowsMirrorTheControls) {
  TForm form(nullptr);
  form.SetClientSize(329, 229);
  form.SetCaption("Quorvel 0.9.1");
  auto* panel = new TsPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 329, 229);
  panel->SkinData()->SetSkinSection("PANEL");
  auto* label = new TLabel(&form);
  label->SetParent(panel);
  label->SetAutoSize(false);
  label->SetBounds(3, 129, 112, 30);
  label->SetWordWrap(true);
  label->SetCaption("first\r\nsecond");
  label->Font()->SetStyle(fsBold | fsUnderline);
  auto* memo = new TMemo(&form);
  memo->SetParent(panel);
  memo->SetBounds(272, 136, 25, 37);
  memo->SetCaption("one\ntwo");
  EXPECT_FALSE(win::Inspect(&form).visible);  // forms are made hidden
  form.Show();

  win::WindowState f = win::Inspect(&form);
  EXPECT_TRUE(f.visible);
  EXPECT_EQ(f.windowClass, "KwuiForm");
  EXPECT_EQ(f.windowTitle, "Quorvel 0.9.1");
  // For a form the geometry is its client area: the size given to SetClientSize comes back without
  // the frame.
  EXPECT_EQ(f.geometry.width, 329);
  EXPECT_EQ(f.geometry.height, 229);
  win::WindowState p = win::Inspect(panel);
  EXPECT_EQ(p.windowClass, "KwuiControl");
  EXPECT_EQ(p.skinSection, "PANEL");
  EXPECT_EQ(p.geometry, (TRect{0, 0, 329, 229}));
  win::WindowState l = win::Inspect(label);
  EXPECT_EQ(l.geometry, (TRect{3, 129, 112, 30}));
  EXPECT_EQ(l.text, "first\r\nsecond");  // Windows shows a CR-LF pair as one line break
  EXPECT_TRUE(l.wordWrap);
  EXPECT_TRUE(l.bold);
  EXPECT_TRUE(l.underline);
  EXPECT_FALSE(l.italic);
  win::WindowState m = win::Inspect(memo);
  EXPECT_EQ(m.windowClass, "Edit");
  EXPECT_EQ(m.text, "one\r\ntwo");  // the edit control wants CR-LF
  EXPECT_TRUE(m.wordWrap);
  memo->SetWordWrap(false);  // the edit control is made again without wrapping
  m = win::Inspect(memo);
  EXPECT_TRUE(m.exists);
  EXPECT_FALSE(m.wordWrap);
  EXPECT_EQ(m.text, "one\r\ntwo");
  EXPECT_EQ(m.geometry, (TRect{272, 136, 25, 37}));
  EXPECT_TRUE(m.visible);
  EXPECT_TRUE(m.takesFocus);  // the new edit control is a tab stop as the old one was
  label->Hide();
  EXPECT_FALSE(win::Inspect(label).visible);
  // hidden reports the control's own setting, visible whether it can be seen at all. The memo
  // below separates the two: not visible because its panel is hidden, yet not hidden itself.
  EXPECT_TRUE(win::Inspect(label).hidden);
  panel->Hide();
  EXPECT_FALSE(win::Inspect(memo).visible);  // shown, but in a hidden parent
  EXPECT_FALSE(win::Inspect(memo).hidden);
}

// Win32 walks tab stops in the order of the sibling windows, and a window made anew does not take
// the old one's place by itself. The memo therefore sits between two buttons, where a wrong place
// shows from either side.
TEST(Win32Backend, AMemoMadeAgainForItsWrappingKeepsItsPlaceInTheTabOrder) {
  ScopedApplication scope;
  TForm form(nullptr);
  form.SetClientSize(200, 100);
  auto* first = new TsButton(&form);
  first->SetParent(&form);
  first->SetBounds(0, 0, 60, 25);
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  memo->SetBounds(0, 30, 100, 40);
  auto* last = new TsButton(&form);
  last->SetParent(&form);
  last->SetBounds(0, 75, 60, 25);
  form.SetActiveControl(first);
  form.Show();
  ASSERT_TRUE(win::Activate(&form));
  memo->SetWordWrap(false);  // a new edit control, at run time
  EXPECT_FALSE(win::Inspect(memo).wordWrap);
  // The edit control keeps Tab for itself, so it is reached from both sides.
  EXPECT_EQ(win::FocusedControl(&form), first);
  ASSERT_TRUE(win::SimulateKey(&form, win::kVkTab));
  EXPECT_EQ(win::FocusedControl(&form), memo);
  // The focus is put on the last button directly, since a Tab pressed in the memo would not leave
  // it.
  last->SetFocus();
  ASSERT_EQ(win::FocusedControl(&form), last);
  // The third argument makes the key Shift+Tab, which walks backwards.
  ASSERT_TRUE(win::SimulateKey(&form, win::kVkTab, true));
  EXPECT_EQ(win::FocusedControl(&form), memo);
}

// Each handler adds one letter to the log, or a question mark if the sender is not the control
// clicked, so a single string proves which handlers ran, in what order and for whom.
TEST(Win32Backend, ClicksOnButtonsAndLabelsReachTheirHandlers) {
  TForm form(nullptr);
  form.SetClientSize(200, 100);
  auto* speed = new TsSpeedButton(&form);
  speed->SetParent(&form);
  speed->SetBounds(0, 0, 80, 25);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetBounds(0, 40, 80, 15);
  label->SetCaption("link");
  auto* plain = new TsButton(&form);
  plain->SetParent(&form);
  plain->SetBounds(100, 0, 60, 25);
  form.Show();
  std::string log;
  speed->OnClick = [&](TObject* s) { log += s == speed ? "S" : "?"; };
  label->OnClick = [&](TObject* s) { log += s == label ? "L" : "?"; };
  plain->OnClick = [&](TObject* s) { log += s == plain ? "B" : "?"; };
  EXPECT_TRUE(win::SimulateClick(speed));
  EXPECT_TRUE(win::SimulateClick(label));
  EXPECT_TRUE(win::SimulateClick(plain));
  EXPECT_EQ(log, "SLB");
  plain->SetEnabled(false);
  EXPECT_FALSE(win::Inspect(plain).enabled);
  // The result is not checked here or for the hidden label: what counts is that the log stays as
  // it was.
  win::SimulateClick(plain);
  label->Hide();
  win::SimulateClick(label);
  EXPECT_EQ(log, "SLB");
  EXPECT_FALSE(win::Inspect(speed).takesFocus);  // a speed button never takes the focus
  plain->SetEnabled(true);
  EXPECT_TRUE(win::Inspect(plain).takesFocus);
}

// A C++ exception must not travel through a window procedure into the system's code. The handler's
// throw has to end in Application->OnException, and the click still counts as delivered.
TEST(Win32Backend, HandlerErrorsStopAtTheExceptionDisplay) {
  ScopedApplication scope;
  std::string seen;
  Application->OnException = [&](TObject*, const Exception& e) { seen = e.Message(); };
  TForm form(nullptr);
  auto* button = new TsButton(&form);
  button->SetParent(&form);
  button->SetBounds(0, 0, 60, 25);
  form.Show();
  button->OnClick = [](TObject*) { throw Exception("Failed to set data for 'URL'"); };
  EXPECT_TRUE(win::SimulateClick(button));
  EXPECT_EQ(seen, "Failed to set data for 'URL'");
}

TEST(Win32Backend, CloseBoxClosesTheMainForm) {
  ScopedApplication scope;
  TForm* form = nullptr;
  Application->CreateForm(form);
  // With the system menu alone the frame has a close box but neither of the other two buttons.
  form->SetBorderIcons(biSystemMenu);
  form->SetClientSize(200, 100);
  form->Show();
  win::WindowState s = win::Inspect(form);
  EXPECT_TRUE(s.closeButton);
  EXPECT_FALSE(s.minimizeButton);
  EXPECT_FALSE(s.maximizeButton);
  // The frame changed, the client area kept its size.
  EXPECT_EQ(s.geometry.width, 200);
  EXPECT_EQ(s.geometry.height, 100);
  int closes = 0;
  // The handler leaves the close action as it came, so what follows is the default for a main
  // form: the application is terminated.
  form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  EXPECT_TRUE(win::SimulateCloseBox(form));
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(win::Inspect(form).exists);  // the form decides; the window stays until deleted
  Application->Run();                      // terminated already: returns at once
}

// The client area grows by 450 - 329 = 121 across and 300 - 229 = 71 down. The button, anchored
// right and bottom, moves by both: 256 + 121 = 377 and 198 + 71 = 269. The link, anchored left and
// right as well as bottom, keeps its left edge and widens instead: 144 + 121 = 265, with its top
// at 202 + 71 = 273.
TEST(Win32Backend, UserResizeKeepsAnchoredControlsOnTheirEdges) {
  TForm form(nullptr);
  form.SetClientSize(329, 229);
  auto* close = new TsButton(&form);
  close->SetParent(&form);
  close->SetBounds(256, 198, 60, 25);
  close->SetAnchors(akRight | akBottom);
  auto* link = new TLabel(&form);
  link->SetParent(&form);
  link->SetAutoSize(false);
  link->SetBounds(13, 202, 144, 15);
  link->SetAnchors(akLeft | akRight | akBottom);
  form.Show();
  ASSERT_TRUE(win::SimulateResize(&form, 450, 300));
  EXPECT_EQ(form.ClientWidth(), 450);
  EXPECT_EQ(form.ClientHeight(), 300);
  EXPECT_EQ(win::Inspect(close).geometry, (TRect{377, 269, 60, 25}));
  EXPECT_EQ(win::Inspect(link).geometry, (TRect{13, 273, 265, 15}));
  // The layer learnt the new frame too.
  win::WindowState f = win::Inspect(&form);
  // Width and Left describe the whole window with its frame, so the width exceeds the client width
  // and the client area cannot begin left of the window.
  EXPECT_GT(form.Width(), 450);
  EXPECT_GE(f.geometry.left, form.Left());
}

TEST(Win32Backend, TimerFiresThroughTheMessageLoopAfterItsInterval) {
  TTimer timer(nullptr);
  timer.SetEnabled(false);
  int fired = 0;
  timer.SetOnTimer([&](TObject*) {
    // The handler stops its own timer, which is why exactly one tick is expected however long the
    // pumping goes on.
    ++fired;
    timer.SetEnabled(false);
  });
  timer.SetInterval(50);
  // The clock is read before the timer starts. Read afterwards, the measured span could come out
  // shorter than the real interval and fail the check.
  auto started = Clock::now();
  timer.SetEnabled(true);
  // The 20 seconds are only a ceiling for a slow machine; pumping ends as soon as the condition
  // holds. The ticks arrive as messages, so without pumping the handler would not run.
  ASSERT_TRUE(PumpUntil([&] { return fired > 0; }, std::chrono::seconds(20)));
  EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(50));
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer.Running());

  // A repeating timer keeps firing until it is stopped.
  int ticks = 0;
  TTimer repeating(nullptr);
  // This timer is not switched on explicitly: a new TTimer is enabled, and setting its interval
  // and handler is enough.
  repeating.SetInterval(20);
  repeating.SetOnTimer([&](TObject*) { ++ticks; });
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }, std::chrono::seconds(20)));
  repeating.SetEnabled(false);
  int stoppedAt = ticks;
  // The condition is never true, so this pumps for the full 100 ms, five intervals of 20 ms. A
  // timer still alive would tick in that time and change the count.
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(ticks, stoppedAt);
}

TEST(Win32Backend, KoreanTextHasGlyphsInTheFontMadeForIt) {
  TForm form(nullptr);
  form.Font()->SetName("맑은 고딕");
  // A negative height gives the character height in pixels, so -12 is read back as a pixel size of
  // 12. The first label sets no font of its own and takes this one from the form.
  form.Font()->SetHeight(-12);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetCaption(kKorean);
  win::WindowState s = win::Inspect(label);
  EXPECT_EQ(s.fontAsked, "맑은 고딕");
  EXPECT_TRUE(IsKoreanFace(s.fontUsed)) << s.fontUsed;
  EXPECT_EQ(s.fontCharset, 129);  // HANGUL_CHARSET
  EXPECT_EQ(s.fontPixelSize, 12);
  EXPECT_TRUE(win::RendersAllGlyphs(label));
  // The label sized itself to the text it shows.
  EXPECT_GT(label->Width(), 100);
  EXPECT_GT(label->Height(), 10);
  EXPECT_EQ(win::Inspect(label).geometry.width, label->Width());

  // A face without Hangul shows boxes, and the check sees them. Where Tahoma is missing (Wine
  // without its own fonts) DejaVu Sans stands in, as on Linux.
  auto* latin = new TLabel(&form);
  latin->SetParent(&form);
  latin->Font()->SetName("Tahoma");
  latin->SetCaption(kKorean);
  win::WindowState t = win::Inspect(latin);
  EXPECT_TRUE(t.fontUsed == "Tahoma" || t.fontUsed == "DejaVu Sans") << t.fontUsed;
  EXPECT_FALSE(win::RendersAllGlyphs(latin));
  // Same label, same font, other text: the glyph check has to judge the characters shown, not the
  // face alone.
  latin->SetCaption("Made by KW");
  EXPECT_TRUE(win::RendersAllGlyphs(latin));
}

// Three conditions together give the hand: the control is a label, it has an OnClick handler, and
// it is enabled. Each of the other cases lacks one: the text label has no handler, the button is
// not a label, and the link is disabled at the end.
TEST(Win32Backend, LinkLabelsShowTheHand) {
  TForm form(nullptr);
  form.SetClientSize(200, 100);
  auto* link = new TLabel(&form);
  link->SetParent(&form);
  link->SetCaption("link");
  link->OnClick = [](TObject*) {};
  auto* text = new TLabel(&form);
  text->SetParent(&form);
  text->SetTop(30);
  text->SetCaption("text");
  auto* button = new TsButton(&form);
  button->SetParent(&form);
  button->SetBounds(100, 0, 60, 25);
  button->OnClick = [](TObject*) {};
  form.Show();
  EXPECT_TRUE(win::Inspect(link).linkCursor);
  EXPECT_FALSE(win::Inspect(text).linkCursor);
  EXPECT_FALSE(win::Inspect(button).linkCursor);
  link->SetEnabled(false);
  EXPECT_FALSE(win::Inspect(link).linkCursor);
}

TEST(Win32Backend, GlyphsComeFromTheProgramsResources) {
  TForm form(nullptr);
  TImageList images(nullptr);
  images.AddResource("icons/google");
  // The second name is expected to lead to no picture. The button using index 1 must then report
  // no glyph, not fail.
  images.AddResource("icons/none");
  auto* known = new TsSpeedButton(&form);
  known->SetParent(&form);
  known->SetImages(&images);
  known->SetImageIndex(0);
  auto* unknown = new TsSpeedButton(&form);
  unknown->SetParent(&form);
  unknown->SetImages(&images);
  unknown->SetImageIndex(1);
  EXPECT_TRUE(win::Inspect(known).hasGlyph);
  EXPECT_FALSE(win::Inspect(unknown).hasGlyph);
  known->SetImageIndex(5);  // out of range: no picture
  EXPECT_FALSE(win::Inspect(known).hasGlyph);
}

// The colour of pixel x, y of a 24-bit bottom-up BMP file, as 0xRRGGBB; -1 when unreadable.
long BmpPixel(const std::string& path, int x, int y) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
  // 54 bytes are the 14-byte file header and the 40-byte info header, so the fields read below lie
  // inside the buffer.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return -1;
  auto u32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  // The BMP header holds the start of the pixel data at byte 10, the width at 18 and the height at
  // 22, low byte first.
  std::int32_t offset = u32(10), width = u32(18), height = u32(22);
  if (x < 0 || y < 0 || x >= width || y >= height) return -1;
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes (15 +
  // 3) & ~3 = 16.
  std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  // The bottom row is stored first, so y = 0 is found height - 1 rows into the data.
  std::size_t at = static_cast<std::size_t>(offset) +
                   static_cast<std::size_t>(height - 1 - y) * stride +
                   static_cast<std::size_t>(x) * 3;
  if (at + 3 > b.size()) return -1;
  // The file stores blue, green, red; the bytes are swapped round to give 0xRRGGBB.
  return static_cast<long>(b[at + 2]) << 16 | static_cast<long>(b[at + 1]) << 8 | b[at];
}

TEST(Win32Backend, TheFlatSkinIsDrawnInItsColours) {
  ScopedApplication scope;
  TForm form(nullptr);
  form.SetClientSize(200, 100);
  auto* panel = new TsPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 200, 100);
  panel->SkinData()->SetSkinSection("PANEL");
  auto* inner = new TsPanel(&form);
  inner->SetParent(panel);
  inner->SetBounds(10, 10, 80, 80);
  inner->SkinData()->SetSkinSection("MENUITEM");
  auto* button = new TsSpeedButton(&form);
  button->SetParent(panel);
  button->SetBounds(100, 10, 90, 25);
  button->SkinData()->SetSkinSection("BUTTON");
  ASSERT_TRUE(kwui::CurrentBackend()->ApplySkin("MetroUI (internal)"));
  form.Show();
  // Lets the pending paint messages run, so that the picture grabbed below shows the skin.
  Application->ProcessMessages();
  const TempFolder folder;
  const std::string path = folder / "skin.bmp";
  ASSERT_TRUE(win::GrabToBmp(&form, path));
  struct Row {
    const char* what;
    int x, y;
    long colour;
  };
  // The points follow from the bounds above. At y = 50, x = 0 is the panel's left edge and x = 5
  // lies between it and the inner panel, which starts at x = 10 with its own border. The button's
  // left edge is x = 100; its fill is read at 105, 30, near the lower left corner.
  const Row rows[] = {
      {"panel fill", 5, 50, 0xF3F3F3},      {"panel border", 0, 50, 0xD6D6D6},
      {"menu item fill", 50, 50, 0xFFFFFF}, {"menu item border", 10, 50, 0xD6D6D6},
      {"button fill", 105, 30, 0xE9E9E9},   {"button border", 100, 20, 0xC8C8C8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(BmpPixel(path, row.x, row.y), row.colour);
  }
  ASSERT_TRUE(kwui::CurrentBackend()->ApplySkin(""));
  Application->ProcessMessages();
  ASSERT_TRUE(win::GrabToBmp(&form, path));
  // The system's colour differs between machines, so the check only asks that the skin's white is
  // gone.
  EXPECT_NE(BmpPixel(path, 50, 50), 0xFFFFFF);  // no skin: the system's face colour
}

TEST(Win32Backend, ScreenPumpingAndRepaintWork) {
  EXPECT_GT(Screen->Width(), 0);
  EXPECT_GT(Screen->Height(), 0);
  TForm form(nullptr);
  form.SetClientSize(100, 50);
  form.SetPosition(poScreenCenter);
  form.Show();
  // The whole window is centred, frame included: on a screen 1024 wide, a window 116 wide starts
  // at (1024 - 116) / 2 = 454.
  EXPECT_EQ(form.Left(), (Screen->Width() - form.Width()) / 2);
  EXPECT_GT(form.Width(), 100);  // the frame is wider than the client area
  EXPECT_TRUE(UpdateWindow(form.Handle()));
  Application->ProcessMessages();
}

TEST(Win32Backend, TheLoopRunsUntilTerminated) {
  // A quit asked before the loop runs ends the next loop at once (and only that one).
  kwui::CurrentBackend()->QuitLoop();
  kwui::CurrentBackend()->RunLoop();
  ScopedApplication scope;
  TForm* form = nullptr;
  Application->CreateForm(form);
  TTimer stop(nullptr);
  stop.SetInterval(30);
  stop.SetOnTimer([&](TObject*) { Application->Terminate(); });
  Application->Run();  // returns once the timer ends the loop
  EXPECT_TRUE(Application->Terminated());
  // Nothing here calls Show: the main form becomes visible through Run.
  EXPECT_TRUE(win::Inspect(form).visible);
}

// A name the back end does not know, or a path, is refused with false. The empty name is no error:
// it means no skin.
TEST(Win32Backend, UnknownSkinLeavesThePlainLook) {
  EXPECT_FALSE(kwui::CurrentBackend()->ApplySkin("Nothing (internal)"));
  EXPECT_FALSE(kwui::CurrentBackend()->ApplySkin("c:\\Skins\\Other"));
  EXPECT_TRUE(kwui::CurrentBackend()->ApplySkin(""));
}

// A window laid out as the program's: a column of speed buttons and the help link in nested
// panels, then the home link, a status message, a hidden memo and the cancel button.
struct KeyboardForm {
  TForm form{nullptr};
  TsPanel* frame;
  TsPanel* column;
  TsSpeedButton* google;
  TsSpeedButton* naver;
  TMemo* memo;
  TsPanel* side;
  TLabel* help;
  TLabel* home;
  TLabel* msg;
  TsButton* close;
  // Each click appends the control's hint, or "close", and a semicolon. The handlers capture this,
  // so the object has to stay where it was made.
  std::string log;

  TLabel* Link(TWinControl* parent, int top, const char* caption, const char* address) {
    auto* l = new TLabel(&form);
    l->SetParent(parent);
    l->SetBounds(4, top, 100, 15);
    l->SetCaption(caption);
    l->SetHint(address);
    // Labels and speed buttons do not take the focus unless asked; without this Tab would pass the
    // link by.
    l->SetTabStop(true);
    l->SetAccessibleRole(kwui::AccessibleRole::kLink);
    l->SetAccessibleDescription(address);
    // The hint is read when the click comes, so the log shows the address that the link holds at
    // that moment.
    l->OnClick = [this, l](TObject*) { log += l->Hint() + ";"; };
    return l;
  }
  TsSpeedButton* Button(int top, const char* caption, const char* id) {
    auto* b = new TsSpeedButton(&form);
    b->SetParent(column);
    b->SetBounds(4, top, 100, 25);
    b->SetCaption(caption);
    b->SetHint(id);
    b->SkinData()->SetSkinSection("BUTTON");
    b->SetTabStop(true);
    b->OnClick = [this, b](TObject*) { log += b->Hint() + ";"; };
    return b;
  }
  KeyboardForm() {
    form.SetClientSize(329, 229);
    form.SetCaption("Quorvel 0.9.1");
    frame = new TsPanel(&form);
    frame->SetParent(&form);
    frame->SetBounds(0, 0, 329, 190);
    column = new TsPanel(&form);
    column->SetParent(frame);
    column->SetBounds(4, 4, 120, 100);
    // The caption has two spaces inside; the accessibility test expects the name without them.
    google = Button(10, "구  글", "google");
    naver = Button(40, "네이버", "naver");
    memo = new TMemo(&form);
    memo->SetParent(frame);
    memo->SetBounds(272, 136, 25, 37);
    // Hidden, so that Tab has to skip it. A visible memo would keep Tab for itself and stop the
    // walk.
    memo->SetVisible(false);
    side = new TsPanel(&form);
    side->SetParent(frame);
    side->SetBounds(130, 4, 150, 100);
    help = Link(side, 10, "사용 방법 및 문의는 여길 클릭하세요.", "help.html");
    close = new TsButton(&form);
    close->SetParent(&form);
    close->SetBounds(256, 198, 60, 25);
    close->SetCaption("닫기");
    close->SkinData()->SetSkinSection("BUTTON");
    close->SetCancel(true);
    close->OnClick = [this](TObject*) { log += "close;"; };
    home = Link(&form, 202, "만든이 KW - quorvel.kr", "https://quorvel.kr");
    // home is made after close and would follow it. Position 1 among the form's children puts it
    // after frame (0) and before close, as the keyboard test expects.
    home->SetTabOrder(1);
    msg = new TLabel(&form);
    msg->SetParent(&form);
    msg->SetBounds(196, 180, 50, 15);
    msg->SetCaption("등록Ok!");
    msg->SetAccessibleRole(kwui::AccessibleRole::kStatus);
    msg->SetVisible(false);
    // Gives google the focus when the window is activated, the starting point of the keyboard
    // test.
    form.SetActiveControl(google);
  }
};

TEST(Win32Backend, TheKeyboardWalksButtonsAndLinksAndPressesThem) {
  ScopedApplication scope;
  KeyboardForm k;
  ASSERT_TRUE(kwui::CurrentBackend()->ApplySkin("MetroUI (internal)"));
  k.form.Show();
  ASSERT_TRUE(win::Activate(&k.form));
  EXPECT_EQ(win::FocusedControl(&k.form), k.google);
  const std::vector<TControl*> order = {k.google, k.naver, k.help, k.home, k.close};
  // Starts at 1 because google already has the focus. The last step, i = 5, gives 5 % 5 = 0: Tab
  // wraps from close back to google.
  for (std::size_t i = 1; i <= order.size(); ++i) {
    ASSERT_TRUE(win::SimulateKey(&k.form, win::kVkTab));
    SCOPED_TRACE(i);
    EXPECT_EQ(win::FocusedControl(&k.form), order[i % order.size()]);
  }
  // Backwards from google the first stop is close, index 4, and the fifth press ends on google
  // again.
  for (std::size_t i = order.size(); i-- > 0;) {
    ASSERT_TRUE(win::SimulateKey(&k.form, win::kVkTab, true));
    SCOPED_TRACE(i);
    EXPECT_EQ(win::FocusedControl(&k.form), order[i]);
  }
  // Now on google. Space and Return press what has the focus; Escape the cancel button.
  struct Row {
    int tabs;
    int key;
    const char* log;
  };
  // tabs counts from where the previous row stopped. After close, four tabs lead over google,
  // naver and help to home, where Escape must still press close and not the focused link.
  const Row rows[] = {{0, win::kVkSpace, "google;"},    {1, win::kVkReturn, "naver;"},
                      {1, win::kVkSpace, "help.html;"}, {1, win::kVkReturn, "https://quorvel.kr;"},
                      {1, win::kVkSpace, "close;"},     {4, win::kVkEscape, "close;"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.log);
    for (int i = 0; i < row.tabs; ++i) win::SimulateKey(&k.form, win::kVkTab);
    // Cleared after the tabs, so the log holds only what the one key press did.
    k.log.clear();
    ASSERT_TRUE(win::SimulateKey(&k.form, row.key));
    EXPECT_EQ(k.log, row.log);
  }
  ASSERT_TRUE(kwui::CurrentBackend()->ApplySkin(""));
}

// Takes a colour as 0x00BBGGRR, so red is the low byte. Each channel is made linear before
// weighting; black gives 0 and white 1.
double Luminance(std::uint32_t bgr) {
  auto channel = [](std::uint32_t v) {
    double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(bgr & 0xFF) + 0.7152 * channel((bgr >> 8) & 0xFF) +
         0.0722 * channel((bgr >> 16) & 0xFF);
}

TEST(Win32Backend, TheFocusIsRingedPlainly) {
  ScopedApplication scope;
  KeyboardForm k;
  ASSERT_TRUE(kwui::CurrentBackend()->ApplySkin("MetroUI (internal)"));
  k.form.Show();
  ASSERT_TRUE(win::Activate(&k.form));
  // google is left out: it has the focus from the start, so its edge could not be read without the
  // ring.
  for (TControl* c : std::vector<TControl*>{k.naver, k.help, k.close}) {
    SCOPED_TRACE(c->Caption());
    // Read before SetFocus, as the colour the ring has to stand out from.
    std::uint32_t before = win::Inspect(c).edgePixel;
    // Tests side by side on one display take the activation from each other: ask again.
    win::WindowState s;
    // A fresh WindowState counts as not focused, so the body runs at least once; after 20 attempts
    // the assertion below fails.
    for (int attempt = 0; attempt < 20 && !s.focused; ++attempt) {
      win::Activate(&k.form);
      c->SetFocus();
      s = win::Inspect(c);
    }
    ASSERT_TRUE(s.focused);
    std::uint32_t ring = s.edgePixel;
    EXPECT_EQ(ring, 0xD0570Bu);  // #0b57d0 as 0x00BBGGRR
    double a = Luminance(ring), b = Luminance(before);
    // The contrast ratio, lighter over darker, must reach 3. The ring's luminance is about 0.114,
    // so on white it would be 1.05 / 0.164, about 6.4.
    EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 3.0);
  }
  ASSERT_TRUE(kwui::CurrentBackend()->ApplySkin(""));
}

TEST(Win32Backend, ScreenReadersReadRolesNamesAndActionsAndHearTheStatus) {
  ScopedApplication scope;
  KeyboardForm k;
  k.form.Show();
  struct Row {
    TControl* control;
    const char* role;
    const char* name;
    const char* action;
  };
  const Row rows[] = {
      {k.google, "push button", "구글", "Press"},
      {k.naver, "push button", "네이버", "Press"},
      {k.close, "push button", "닫기", "Press"},
      {k.help, "link", "사용 방법 및 문의는 여길 클릭하세요.", "Jump"},
      {k.home, "link", "만든이 KW - quorvel.kr", "Jump"},
      {k.column, "pane", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    win::WindowState s = win::Inspect(row.control);
    EXPECT_EQ(s.accessibleRole, row.role);
    // An empty name in the table means that the name is not checked, as for the plain panel.
    if (*row.name != '\0') {
      EXPECT_EQ(s.accessibleName, row.name);
    }
    EXPECT_EQ(s.accessibleDefaultAction, row.action);
    EXPECT_FALSE(s.accessibleInvisible);
  }
  win::WindowState home = win::Inspect(k.home);
  EXPECT_TRUE(home.accessibleLinked);
  EXPECT_TRUE(home.accessibleFocusable);
  EXPECT_EQ(home.accessibleDescription, "https://quorvel.kr");
  EXPECT_TRUE(win::Inspect(k.memo).accessibleInvisible);  // hidden: screen readers pass it by
  // A screen reader's default action presses as a click does.
  k.log.clear();
  ASSERT_TRUE(win::AccessiblePress(k.home));
  ASSERT_TRUE(win::AccessiblePress(k.naver));
  EXPECT_EQ(k.log, "https://quorvel.kr;naver;");
  // The status message raises an alert each time it shows.
  win::WatchAlerts();
  EXPECT_TRUE(win::Inspect(k.msg).accessibleInvisible);
  k.msg->Show();
  EXPECT_EQ(win::AlertsRaised(k.msg), 1);
  win::WindowState msg = win::Inspect(k.msg);
  EXPECT_EQ(msg.accessibleRole, "alert");
  EXPECT_EQ(msg.accessibleName, "등록Ok!");
  k.msg->Hide();
  k.msg->Show();
  // The count adds up over both showings and does not start again when the message is hidden.
  EXPECT_EQ(win::AlertsRaised(k.msg), 2);
}

TEST(Win32Backend, TheWindowKeepsItsMinimumSizeAndCarriesTheProgramsIcon) {
  ScopedApplication scope;
  KeyboardForm k;
  k.form.SetMinClientSize(329, 229);
  k.form.Show();
  struct Row {
    int width, height, wantWidth, wantHeight;
  };
  // Width and height are held separately: 200 x 150 is raised in both, 500 x 150 only in height,
  // and 400 x 300 is left as asked.
  for (Row row : {Row{200, 150, 329, 229}, Row{500, 150, 500, 229}, Row{400, 300, 400, 300}}) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
    ASSERT_TRUE(win::SimulateResize(&k.form, row.width, row.height));
    win::WindowState s = win::Inspect(&k.form);
    EXPECT_EQ(s.geometry.width, row.wantWidth);
    EXPECT_EQ(s.geometry.height, row.wantHeight);
  }
  EXPECT_FALSE(win::Inspect(&k.form).hasIcon);
  k.form.SetIconResource("icons/quorvel");
  EXPECT_TRUE(win::Inspect(&k.form).hasIcon);
  // An empty resource name takes the icon away again.
  k.form.SetIconResource("");
  EXPECT_FALSE(win::Inspect(&k.form).hasIcon);
}

TEST(Win32Backend, TheBusyCursorShowsOverEveryWindowWhileBusy) {
  ScopedApplication scope;
  KeyboardForm k;
  k.form.Show();
  EXPECT_FALSE(win::Inspect(k.google).busyCursor);
  {
    // The busy state lasts as long as this object, so the inner block ends it before the last two
    // checks.
    kwui::ScopedBusyCursor busy;
    // home is a link and would show the hand; while busy, the busy cursor has to win over it.
    for (TControl* c : std::vector<TControl*>{&k.form, k.google, k.home, k.frame}) {
      SCOPED_TRACE(c->Caption());
      EXPECT_TRUE(win::Inspect(c).busyCursor);
    }
  }
  EXPECT_FALSE(win::Inspect(k.google).busyCursor);
  EXPECT_TRUE(win::Inspect(k.home).linkCursor);  // and the hand over a link again
}

}  // namespace
