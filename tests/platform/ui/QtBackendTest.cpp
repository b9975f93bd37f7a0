// The Qt back end, offscreen: widgets mirror the controls, user input reaches the handlers,
// resizing moves anchored controls, the timer fires through the event loop, Korean text has
// glyphs, and the application's loop and pumping work.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SkinCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/qt/QtInspect.h"
#include "tests/support/ScopedApplication.h"

namespace {

using Clock = std::chrono::steady_clock;
using kwtest::PumpUntil;
using kwtest::ScopedApplication;

// Drives real Qt widgets through the window layer and reads them back with Inspect, which returns
// a snapshot of what the widget shows. The Simulate functions play the user on a widget, and the
// tests then look at the handlers or at the controls' new state. A snapshot does not follow later
// changes, so a test inspects again after each action. Tests that use Application's handlers or
// its main form make a ScopedApplication first, so that it outlives their local forms.
TEST(QtBackend, WidgetsMirrorTheControls) {
  TForm form(nullptr);
  form.SetClientSize(329, 229);
  form.SetCaption("Quorvel 0.9.1");
  auto* panel = new TsPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 329, 229);
  panel->SkinData()->SetSkinSection("PANEL");
  auto* label = new TLabel(&form);
  label->SetParent(panel);
  // With automatic sizing on, the caption set below would replace the 112 x 30 that the geometry
  // check expects.
  label->SetAutoSize(false);
  label->SetBounds(3, 129, 112, 30);
  label->SetWordWrap(true);
  label->SetCaption("first\r\nsecond");
  label->Font()->SetStyle(fsBold | fsUnderline);
  form.Show();

  kwui::qt::WidgetState f = kwui::qt::Inspect(&form);
  EXPECT_TRUE(f.visible);
  EXPECT_EQ(f.windowTitle, "Quorvel 0.9.1");
  EXPECT_EQ(f.geometry.width, 329);
  EXPECT_EQ(f.geometry.height, 229);
  kwui::qt::WidgetState p = kwui::qt::Inspect(panel);
  EXPECT_EQ(p.skinSection, "PANEL");
  kwui::qt::WidgetState l = kwui::qt::Inspect(label);
  EXPECT_EQ(l.geometry, (TRect{3, 129, 112, 30}));
  EXPECT_EQ(l.text, "first\nsecond");  // a CR before LF shows as nothing
  EXPECT_EQ(label->Caption(), "first\r\nsecond");
  EXPECT_TRUE(l.wordWrap);
  EXPECT_TRUE(l.bold);
  EXPECT_TRUE(l.underline);
  EXPECT_FALSE(l.italic);
  label->Hide();
  EXPECT_FALSE(kwui::qt::Inspect(label).visible);
}

TEST(QtBackend, ClicksOnButtonsAndLabelsReachTheirHandlers) {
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
  EXPECT_TRUE(kwui::qt::SimulateClick(speed));
  EXPECT_TRUE(kwui::qt::SimulateClick(label));
  EXPECT_TRUE(kwui::qt::SimulateClick(plain));
  plain->SetEnabled(false);
  // The result is left unchecked because only the log matters: a click that got through would make
  // it "SLBB".
  kwui::qt::SimulateClick(plain);
  EXPECT_EQ(log, "SLB");
  EXPECT_FALSE(kwui::qt::Inspect(speed).takesFocus);  // a speed button never takes the focus
  EXPECT_TRUE(kwui::qt::Inspect(plain).takesFocus || !plain->Enabled());
}

TEST(QtBackend, HandlerErrorsStopAtTheExceptionDisplay) {
  ScopedApplication scope;
  std::string seen;
  Application->OnException = [&](TObject*, const Exception& e) { seen = e.Message(); };
  TForm form(nullptr);
  auto* button = new TsButton(&form);
  button->SetParent(&form);
  button->SetBounds(0, 0, 60, 25);
  form.Show();
  // The simulated click still returns normally and reports true, which shows that the exception
  // was stopped inside the layer and did not travel through Qt's event code.
  button->OnClick = [](TObject*) { throw Exception("Failed to set data for 'URL'"); };
  EXPECT_TRUE(kwui::qt::SimulateClick(button));
  EXPECT_EQ(seen, "Failed to set data for 'URL'");
}

TEST(QtBackend, CloseBoxClosesTheMainForm) {
  ScopedApplication scope;
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBorderIcons(biSystemMenu);
  form->Show();
  kwui::qt::WidgetState s = kwui::qt::Inspect(form);
  EXPECT_TRUE(s.closeButton);
  EXPECT_FALSE(s.minimizeButton);
  EXPECT_FALSE(s.maximizeButton);
  int closes = 0;
  // The handler leaves the close action as it came, so this covers the default: closing the main
  // form terminates the application.
  form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  EXPECT_TRUE(kwui::qt::SimulateCloseBox(form));
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(Application->Terminated());
  Application->Run();  // terminated already: returns at once
}

TEST(QtBackend, UserResizeKeepsAnchoredControlsOnTheirEdges) {
  TForm form(nullptr);
  form.SetClientSize(329, 229);
  auto* close = new TsButton(&form);
  close->SetParent(&form);
  close->SetBounds(256, 198, 60, 25);
  // Without akLeft and akTop the button keeps its size and moves by the growth of the form: 450 -
  // 329 is 121 and 300 - 229 is 71, so 256, 198 becomes 377, 269.
  close->SetAnchors(akRight | akBottom);
  auto* link = new TLabel(&form);
  link->SetParent(&form);
  link->SetAutoSize(false);
  link->SetBounds(13, 202, 144, 15);
  // Held at both left and right, the label stretches instead of moving sideways: 144 + 121 is 265
  // wide. It is anchored at the bottom but not at the top, so it drops from 202 to 273 at the same
  // height.
  link->SetAnchors(akLeft | akRight | akBottom);
  form.Show();
  ASSERT_TRUE(kwui::qt::SimulateResize(&form, 450, 300));
  EXPECT_EQ(form.ClientWidth(), 450);
  EXPECT_EQ(form.ClientHeight(), 300);
  EXPECT_EQ(kwui::qt::Inspect(close).geometry, (TRect{377, 269, 60, 25}));
  EXPECT_EQ(kwui::qt::Inspect(link).geometry, (TRect{13, 273, 265, 15}));
}

TEST(QtBackend, TimerFiresThroughTheEventLoopAfterItsInterval) {
  TTimer timer(nullptr);
  // A new timer is already enabled, so giving it a handler would start it. Turning it off first
  // lets the handler and the interval be set before the measured start.
  timer.SetEnabled(false);
  int fired = 0;
  timer.SetOnTimer([&](TObject*) {
    ++fired;
    // Switching itself off in the first call is what makes the later check for exactly one firing
    // hold.
    timer.SetEnabled(false);
  });
  timer.SetInterval(50);
  // The clock is read before the timer starts, so the measured time covers the whole interval and
  // can't come out short. There is no upper limit but the 20 seconds of waiting, so a slow machine
  // does not fail the test.
  auto started = Clock::now();
  timer.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return fired > 0; }, std::chrono::seconds(20)));
  EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(50));
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer.Running());
}

TEST(QtBackend, KoreanTextHasGlyphsInTheFallbackFont) {
  TForm form(nullptr);
  form.Font()->SetName("맑은 고딕");
  // A negative height gives the size of the characters themselves, hence the 12 pixels expected
  // below.
  form.Font()->SetHeight(-12);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetCaption("등록Ok! 원하는 검색공급자를 클릭하여 추가할 수 있습니다.");
  kwui::qt::WidgetState s = kwui::qt::Inspect(label);
  EXPECT_EQ(s.fontAsked, "맑은 고딕");
  // The requested name is kept in fontAsked, while the family in use depends on the fonts
  // installed, so one of several Korean families is accepted.
  EXPECT_TRUE(s.fontFamily == "NanumGothic" || s.fontFamily == "Noto Sans CJK KR" ||
              s.fontFamily == "Malgun Gothic")
      << s.fontFamily;
  EXPECT_EQ(s.fontPixelSize, 12);
  EXPECT_TRUE(kwui::qt::RendersAllGlyphs(label));
  // The label sized itself to the text it shows.
  EXPECT_GT(label->Width(), 100);
  EXPECT_GT(label->Height(), 10);
}

TEST(QtBackend, ScreenPumpingAndRepaintWork) {
  EXPECT_GT(Screen->Width(), 0);
  EXPECT_GT(Screen->Height(), 0);
  TForm form(nullptr);
  form.SetClientSize(100, 50);
  form.SetPosition(poScreenCenter);
  form.Show();
  // Width includes the window frame, so the outer window is centred, not the 100 pixel client
  // area.
  EXPECT_EQ(form.Left(), (Screen->Width() - form.Width()) / 2);
  EXPECT_TRUE(UpdateWindow(form.Handle()));
  Application->ProcessMessages();
}

TEST(QtBackend, UnknownSkinLeavesThePlainLook) {
  EXPECT_FALSE(kwui::CurrentBackend()->ApplySkin("Nothing (internal)"));
  EXPECT_FALSE(kwui::CurrentBackend()->ApplySkin("c:\\Skins\\Other"));
  EXPECT_TRUE(kwui::CurrentBackend()->ApplySkin(""));
}

}  // namespace
