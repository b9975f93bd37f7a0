// The program's main window through the Win32 back end: its windows follow the layout table,
// title and captions per language, Korean text renders, the links show the hand and hand their
// address to the shell, a provider click shows the status message and the window timer hides
// it after its time, the close box and the close button close alike, and resizing keeps the
// footer on its edges. What the registration writes is checked by the program's own form tests
// against the registry store; here the registry only has to take the writes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/FormServices.h"
#include "app/Form_main.h"
#include "kwlib/Kwhash.h"
#include "kwlib/text/Numbers.h"
#include "platform/ui/win32/Win32Inspect.h"
#include "tests/platform/ui/win32/KoreanFaces.h"
#include "tests/support/ScopedApplication.h"

namespace {

using Clock = std::chrono::steady_clock;
using kwtest::IsKoreanFace;
using kwtest::PumpUntil;
namespace win = kwui::win32;

struct ShellCall {
  HWND owner;
  std::string file;
  int show;
};
std::vector<ShellCall> gShellCalls;
LANGID gLanguage = 1042;

// The language the test sets, and a shell that records what it was handed.
struct TestServices : FormServices {
  LANGID UserDefaultLangID() override { return gLanguage; }
  std::intptr_t ShellExecute(HWND owner, const char*, const char* file, const char*, const char*,
                             int show) override {
    gShellCalls.push_back({owner, file, show});
    return 42;
  }
};

// A provider table whose buttons write under a key of the tests' own.
const char kTestTable[] =
    "google.key={8F3A0C51-6B2E-4D7A-9C14-0B5E2D7F6A31}\ngoogle.DisplayName=Window test\n";

class FormWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    savedApp_ = Application;
    Application = &app_;
    app_.SetTitle("Quorvel");
    app_.OnException = [this](TObject*, const Exception& e) { errors_.push_back(e.Message()); };
    gLanguage = 1042;
    gShellCalls.clear();
    savedTable_ = EncodedProviderTable;
  }
  void TearDown() override {
    app_.DestroyForms();
    Application = savedApp_;
    EncodedProviderTable = savedTable_;
    frmMain = nullptr;
  }

  TfrmMain* Create() {
    app_.CreateForm(frmMain);
    frmMain->Show();
    return frmMain;
  }
  void UseTable(const std::string& table) {
    EncodedProviderTable = BinToStr(table.data(), static_cast<int>(table.size()));
  }
  void Click(TControl* c) { ASSERT_TRUE(win::SimulateClick(c)); }

  TApplication app_;
  TApplication* savedApp_ = nullptr;
  TestServices services_;
  kwbase::ScopedOverride<FormServices> useServices_{services_};
  std::string savedTable_;
  std::vector<std::string> errors_;
};

TEST_F(FormWindowTest, WindowsFollowTheLayoutTable) {
  TfrmMain* f = Create();
  win::WindowState form = win::Inspect(f);
  EXPECT_TRUE(form.visible);
  EXPECT_EQ(form.geometry.width, 329);
  EXPECT_EQ(form.geometry.height, 229);
  EXPECT_TRUE(form.closeButton);
  EXPECT_FALSE(form.minimizeButton);
  EXPECT_FALSE(form.maximizeButton);
  struct Row {
    TControl* control;
    TRect bounds;
    const char* section;
  };
  const Row rows[] = {
      {f->sPanel1, {0, 0, 329, 229}, "PANEL"},
      {f->sGroupBox1, {9, 9, 311, 182}, "MENUITEM"},
      {f->sPanel2, {4, 4, 185, 174}, "GROUPBOX"},
      {f->btnSetProvider_Google, {4, 12, 177, 25}, "BUTTON"},
      {f->btnSetProvider_Naver, {4, 43, 177, 25}, "BUTTON"},
      {f->btnSetProvider_Daum, {4, 74, 177, 25}, "BUTTON"},
      {f->btnSetProvider_Yahoo, {4, 105, 177, 25}, "BUTTON"},
      {f->btnSetProvider_Bing, {4, 136, 177, 25}, "BUTTON"},
      {f->mmData, {272, 136, 25, 37}, ""},
      {f->sPanel3, {192, 1, 118, 180}, "MENUITEM"},
      {f->btnClose, {256, 198, 60, 25}, "BUTTON"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control->Name());
    win::WindowState s = win::Inspect(row.control);
    EXPECT_EQ(s.geometry, row.bounds);
    EXPECT_EQ(s.skinSection, row.section);
    EXPECT_EQ(s.visible, row.control != f->mmData);
  }
  // The labels sized themselves; their windows stand where the layer put them.
  for (TControl* label : std::vector<TControl*>{f->lblHelp, f->lblHelpLink, f->lblWebHome}) {
    SCOPED_TRACE(label->Name());
    EXPECT_EQ(win::Inspect(label).geometry, label->BoundsRect());
    EXPECT_TRUE(win::Inspect(label).visible);
  }
  EXPECT_EQ(win::Inspect(f->lblHelp).geometry.width, 112);
  EXPECT_TRUE(win::Inspect(f->lblHelp).wordWrap);
  EXPECT_TRUE(win::Inspect(f->lblHelpLink).wordWrap);
  EXPECT_FALSE(win::Inspect(f->mmData).wordWrap);
  EXPECT_FALSE(win::Inspect(f->lblMsg).visible);
  for (TsSpeedButton* b :
       {f->btnSetProvider_Google, f->btnSetProvider_Naver, f->btnSetProvider_Daum,
        f->btnSetProvider_Yahoo, f->btnSetProvider_Bing}) {
    SCOPED_TRACE(b->Hint());
    EXPECT_TRUE(win::Inspect(b).hasGlyph);
    EXPECT_TRUE(win::Inspect(b).takesFocus);  // the keyboard reaches the window's job
  }
  EXPECT_TRUE(win::Inspect(f->btnClose).takesFocus);
  EXPECT_TRUE(win::Inspect(f->btnSetProvider_Google).focused);  // the focus starts there
  EXPECT_TRUE(f->sSkinManager->SkinApplied());
}

TEST_F(FormWindowTest, TitleAndCaptionCarryTheVersion) {
  TfrmMain* f = Create();
  EXPECT_EQ(win::Inspect(f).windowTitle, "Quorvel 0.9.1");
  EXPECT_EQ(Application->Title(), "Quorvel 0.9.1");
}

TEST_F(FormWindowTest, CaptionsFollowTheUserLanguage) {
  struct Row {
    LANGID language;
    std::vector<std::string> buttons;
    std::string help, link, homeStart, helpFont;
  };
  const Row rows[] = {
      {1042,
       {"구  글", "네이버", "다  음", "야  후", "  빙  "},
       "원하는 검색공급자를 클릭하여 추가할 수 있습니다.\r\n\r\n"
       "추가된 검색공급자를 확인하려면 IE를 종료후 재실행해주세요.",
       "사용 방법 및 문의는 여길 클릭하세요.",
       "만든이 KW - ",
       "맑은 고딕"},
      {1033,
       {"Google", "Naver", "Daum", "Yahoo", "Bing"},
       "You can add it by clicking on the desired search provider.\n\n"
       "If you want to see search provider in IE, please re-run after quit IE.",
       "How to use and inquires, please click here.",
       "Made by KW - ",
       "Tahoma"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    gLanguage = row.language;
    app_.DestroyForms();
    TfrmMain* f = Create();
    std::vector<std::string> shown;
    for (TsSpeedButton* b :
         {f->btnSetProvider_Google, f->btnSetProvider_Naver, f->btnSetProvider_Daum,
          f->btnSetProvider_Yahoo, f->btnSetProvider_Bing}) {
      shown.push_back(win::Inspect(b).text);
    }
    EXPECT_EQ(shown, row.buttons);
    EXPECT_EQ(win::Inspect(f->lblHelp).text, row.help);
    EXPECT_EQ(win::Inspect(f->lblHelpLink).text, row.link);
    EXPECT_EQ(win::Inspect(f->lblWebHome).text.rfind(row.homeStart, 0), 0u);
    EXPECT_EQ(win::Inspect(f->btnClose).text, "닫기");
    EXPECT_EQ(win::Inspect(f->lblHelp).fontAsked, row.helpFont);
    EXPECT_EQ(win::Inspect(f->lblHelpLink).fontAsked, row.helpFont);
    win::WindowState link = win::Inspect(f->lblHelpLink);
    EXPECT_TRUE(link.bold);
    EXPECT_TRUE(link.italic);
    EXPECT_TRUE(link.underline);
    EXPECT_EQ(win::Inspect(f->lblHelp).fontPixelSize, row.language == 1042 ? 12 : 11);
    // Every text of the window has its glyphs, in both languages.
    for (TControl* c : std::vector<TControl*>{f->btnSetProvider_Naver, f->lblHelp, f->lblHelpLink,
                                              f->lblWebHome, f->btnClose}) {
      SCOPED_TRACE(c->Name());
      EXPECT_TRUE(win::RendersAllGlyphs(c));
    }
  }
}

TEST_F(FormWindowTest, KoreanTextRendersWithAKoreanFont) {
  TfrmMain* f = Create();
  for (TControl* c : std::vector<TControl*>{f->btnSetProvider_Naver, f->lblHelp, f->lblHelpLink,
                                            f->lblWebHome, f->lblMsg, f->btnClose}) {
    SCOPED_TRACE(c->Name());
    win::WindowState s = win::Inspect(c);
    EXPECT_EQ(s.fontAsked, "맑은 고딕");
    EXPECT_TRUE(IsKoreanFace(s.fontUsed)) << s.fontUsed;
    EXPECT_EQ(s.fontCharset, 129);  // HANGUL_CHARSET
    EXPECT_TRUE(win::RendersAllGlyphs(c));
  }
}

TEST_F(FormWindowTest, MessageShowsAndHidesAfterItsTime) {
  UseTable(kTestTable);
  TfrmMain* f = Create();
  auto shown = Clock::now();
  Click(f->btnSetProvider_Google);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  win::WindowState s = win::Inspect(f->lblMsg);
  EXPECT_TRUE(s.visible);
  EXPECT_EQ(s.text, "등록Ok!");
  EXPECT_TRUE(win::RendersAllGlyphs(f->lblMsg));
  EXPECT_EQ(f->tmMsg->Interval(), 2000);
  ASSERT_TRUE(PumpUntil([&] { return !f->lblMsg->Visible(); }, std::chrono::seconds(30)));
  // Not before its time (the timer waits out an early system tick; 5 ms allow for rounding).
  EXPECT_GE(Clock::now() - shown, std::chrono::milliseconds(1995));
  EXPECT_FALSE(win::Inspect(f->lblMsg).visible);
  EXPECT_FALSE(f->tmMsg->Enabled());
}

TEST_F(FormWindowTest, ASecondMessageReplacesTheFirstAndRestartsTheTime) {
  UseTable(kTestTable);  // no key for bing: its button reports the error
  TfrmMain* f = Create();
  Click(f->btnSetProvider_Google);
  EXPECT_EQ(win::Inspect(f->lblMsg).text, "등록Ok!");
  auto firstShown = Clock::now();
  PumpUntil([&] { return Clock::now() - firstShown >= std::chrono::milliseconds(1000); },
            std::chrono::seconds(5));
  ASSERT_TRUE(win::Inspect(f->lblMsg).visible) << "the first message went before its time";
  auto secondShown = Clock::now();
  Click(f->btnSetProvider_Bing);
  EXPECT_EQ(win::Inspect(f->lblMsg).text, "등록에러");
  ASSERT_TRUE(PumpUntil([&] { return !f->lblMsg->Visible(); }, std::chrono::seconds(30)));
  EXPECT_GE(Clock::now() - secondShown, std::chrono::milliseconds(1995));
  EXPECT_FALSE(win::Inspect(f->lblMsg).visible);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FormWindowTest, LinksShowTheHandAndHandTheirHintToTheShell) {
  UseTable(kTestTable);
  TfrmMain* f = Create();
  EXPECT_TRUE(win::Inspect(f->lblWebHome).linkCursor);
  EXPECT_TRUE(win::Inspect(f->lblHelpLink).linkCursor);
  EXPECT_FALSE(win::Inspect(f->lblHelp).linkCursor);
  Click(f->lblWebHome);
  Click(f->lblHelpLink);
  ASSERT_EQ(gShellCalls.size(), 2u);
  EXPECT_EQ(gShellCalls[0].file, f->lblWebHome->Hint());
  EXPECT_EQ(gShellCalls[1].file, f->lblHelpLink->Hint());
  for (const ShellCall& c : gShellCalls) {
    EXPECT_EQ(c.owner, Application->Handle());
    EXPECT_EQ(c.show, 5);
  }
  // The status message takes clicks only while it shows.
  Click(f->lblMsg);
  EXPECT_EQ(gShellCalls.size(), 2u);
  Click(f->btnSetProvider_Google);
  ASSERT_TRUE(win::Inspect(f->lblMsg).visible);
  Click(f->lblMsg);
  ASSERT_EQ(gShellCalls.size(), 3u);
  EXPECT_EQ(gShellCalls[2].file, "");
}

TEST_F(FormWindowTest, CloseButtonAndCloseBoxCloseAlike) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "close button");
    TApplication local;
    Application = &local;
    local.SetTitle("Quorvel");
    TfrmMain* f = nullptr;
    local.CreateForm(f);
    f->Show();
    int closes = 0;
    bool providersAfter = true;
    auto onClose = f->OnClose;
    f->OnClose = [&](TObject* s, TCloseAction& a) {
      ++closes;
      onClose(s, a);
    };
    auto onDestroy = f->OnDestroy;
    f->OnDestroy = [&, f](TObject* s) {
      onDestroy(s);
      providersAfter = f->Providers() != nullptr;
    };
    if (closeBox) {
      EXPECT_TRUE(win::SimulateCloseBox(f));
    } else {
      EXPECT_TRUE(win::SimulateClick(f->btnClose));
    }
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(local.Terminated());
    local.Run();  // the loop ends at once: the application is terminating
    local.DestroyForms();
    EXPECT_FALSE(providersAfter);
    Application = &app_;
  }
}

TEST_F(FormWindowTest, ResizingKeepsTheFooterOnItsEdges) {
  TfrmMain* f = Create();
  int homeTop = f->lblWebHome->Top();
  ASSERT_TRUE(win::SimulateResize(f, 429, 279));
  EXPECT_EQ(win::Inspect(f->sPanel1).geometry, (TRect{0, 0, 429, 279}));
  EXPECT_EQ(win::Inspect(f->sGroupBox1).geometry, (TRect{9, 9, 411, 232}));
  EXPECT_EQ(win::Inspect(f->btnClose).geometry, (TRect{356, 248, 60, 25}));
  EXPECT_EQ(win::Inspect(f->lblWebHome).geometry.top, homeTop + 50);
  EXPECT_EQ(win::Inspect(f->sPanel3).geometry, (TRect{192, 1, 218, 230}));
  EXPECT_EQ(win::Inspect(f->btnSetProvider_Bing).geometry, (TRect{4, 136, 177, 25}));
}

}  // namespace
