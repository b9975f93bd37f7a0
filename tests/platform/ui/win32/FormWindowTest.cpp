// The program's main window through the Win32 back end: its windows follow the layout table,
// title and captions per language, Korean text renders, each provider button writes exactly its
// table's values with their types into the real registry (read back through the system's own
// calls), a write the registry refuses reaches the exception display, the links show the hand
// and hand their address to the shell, a provider click shows the status message and the window
// timer hides it after its time, the keyboard walks the window in its order, screen readers read
// its names, the close box and the close button close alike, and resizing keeps the footer on
// its edges. Every test starts without search scopes and leaves the key as it found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/FormServices.h"
#include "app/Form_main.h"
#include "kwlib/Kwhash.h"
#include "kwlib/text/Numbers.h"
#include "platform/base/Ascii.h"
#include "platform/ui/win32/Win32Inspect.h"
#include "tests/platform/ui/win32/KoreanFaces.h"
#include "tests/platform/ui/win32/SearchScopesKeys.h"
#include "tests/support/ScopedApplication.h"

namespace {

using Clock = std::chrono::steady_clock;
using kwtest::IsKoreanFace;
using kwtest::PumpUntil;
using kwtest::SystemValues;
namespace win = kwui::win32;

std::string ScopeKey(const std::string& key) {
  return std::string(kwtest::kSearchScopes) + "\\" + key;
}

const char* const kValueNames[] = {"DisplayName",       "URL",        "ShowSearchSuggestions",
                                   "SuggestionsURL",    "OSDFileURL", "FaviconURL",
                                   "Codepage",          "SortIndex",  "SuggestionsURL_JSON",
                                   "FaviconURLFallback"};

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && kwbase::IsBlank(text[begin])) ++begin;
  while (end > begin && kwbase::IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The provider table the program is built with, read from its file: name=value lines, "#"
// comments.
std::map<std::string, std::string> TableFile() {
  std::ifstream in(KW_PROVIDER_TABLE_FILE);
  std::map<std::string, std::string> table;
  for (std::string line; std::getline(in, line);) {
    const std::size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    table[Trimmed(line.substr(0, eq))] = Trimmed(line.substr(eq + 1));
  }
  return table;
}

// What a click on the provider's button must leave under its key: each of the ten value names
// the table holds, the three numbers as REG_DWORD and the others as REG_SZ, DisplayName falling
// back to the identifier.
SystemValues ExpectedScope(const std::map<std::string, std::string>& table, const std::string& id) {
  SystemValues values;
  for (const std::string name : kValueNames) {
    auto entry = table.find(id + "." + name);
    std::string value = entry == table.end() ? std::string() : entry->second;
    if (name == "DisplayName" && value.empty()) value = id;
    if (value.empty()) continue;
    const bool number =
        name == "ShowSearchSuggestions" || name == "Codepage" || name == "SortIndex";
    values[name] = number ? kwtest::DwordValue(static_cast<std::uint32_t>(std::stoul(value)))
                          : kwtest::StringValue(value);
  }
  return values;
}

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

  std::vector<TsSpeedButton*> Buttons(TfrmMain* f) {
    return {f->btnSetProvider_Google, f->btnSetProvider_Naver, f->btnSetProvider_Daum,
            f->btnSetProvider_Yahoo, f->btnSetProvider_Bing};
  }

  kwtest::SearchScopesKept scopesKept_;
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
  // The help page shipped beside the program, as a file address of its folder.
  std::string folder = Application->ExeName();
  folder.erase(folder.find_last_of('\\') + 1);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  ASSERT_EQ(folder.find_first_of(" %"), std::string::npos) << folder;  // nothing to escape
  EXPECT_EQ(f->lblHelpLink->Hint(), "file:///" + folder + "help.html");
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

TEST_F(FormWindowTest, EachButtonWritesExactlyItsTablesValuesWithTheirTypes) {
  const std::map<std::string, std::string> table = TableFile();
  ASSERT_FALSE(table.empty()) << KW_PROVIDER_TABLE_FILE;
  TfrmMain* f = Create();
  std::vector<std::string> keys;
  for (TsSpeedButton* b : Buttons(f)) {
    const std::string id = b->Hint();
    SCOPED_TRACE(id);
    ASSERT_EQ(table.count(id + ".key"), 1u);
    const std::string key = table.at(id + ".key");
    Click(b);
    EXPECT_TRUE(win::Inspect(f->lblMsg).visible);
    EXPECT_EQ(win::Inspect(f->lblMsg).text, "등록Ok!");
    std::optional<SystemValues> written = kwtest::ReadValues(ScopeKey(key));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, ExpectedScope(table, id));
    EXPECT_TRUE(kwtest::SubKeys(ScopeKey(key)).empty());
    keys.push_back(key);
  }
  // One key per provider below the search scopes, and nothing else there.
  std::vector<std::string> listed = kwtest::SubKeys(kwtest::kSearchScopes);
  std::sort(listed.begin(), listed.end());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(listed, keys);
  EXPECT_TRUE(kwtest::ReadValues(kwtest::kSearchScopes).value_or(SystemValues{{"?", {}}}).empty());
  // Daum's key spelled out as the registry holds it: UTF-16 texts with their terminator, numbers
  // in four bytes.
  SystemValues daum = kwtest::ReadValues(ScopeKey("{3D68F8BC-3AB2-45A4-AB04-4D6F075B6B2A}"))
                          .value_or(SystemValues{});
  EXPECT_EQ(daum["DisplayName"], (kwtest::SystemValue{1, std::string("D\0a\0u\0m\0\0\0", 10)}));
  EXPECT_EQ(daum["Codepage"], (kwtest::SystemValue{4, std::string("\xE9\xFD\0\0", 4)}));
  EXPECT_EQ(daum.count("SuggestionsURL"), 0u);

  // A second round of clicks leaves the registry as one did.
  std::map<std::string, std::optional<SystemValues>> once;
  for (const std::string& key : keys) once[key] = kwtest::ReadValues(ScopeKey(key));
  for (TsSpeedButton* b : Buttons(f)) Click(b);
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(kwtest::ReadValues(ScopeKey(key)), once[key]);
  }
  EXPECT_EQ(kwtest::SubKeys(kwtest::kSearchScopes).size(), keys.size());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FormWindowTest, TableVariantsWriteWhatTheyHold) {
  using kwtest::DwordValue;
  using kwtest::StringValue;
  struct Row {
    const char* what;
    std::string table;
    const char* message;
    SystemValues values;  // under the key "{T}"; none: nothing below the search scopes
  };
  const Row rows[] = {
      {"only a key gets just its identifier as DisplayName",
       "google.key={T}\n",
       "등록Ok!",
       {{"DisplayName", StringValue("google")}}},
      {"an empty display name falls back too",
       "google.key={T}\ngoogle.DisplayName= \ngoogle.URL=u\n",
       "등록Ok!",
       {{"DisplayName", StringValue("google")}, {"URL", StringValue("u")}}},
      {"sort index abc",
       "google.key={T}\ngoogle.SortIndex=abc\n",
       "등록Ok!",
       {{"DisplayName", StringValue("google")}, {"SortIndex", DwordValue(0)}}},
      {"sort index with a blank before and letters after",
       "google.key={T}\ngoogle.SortIndex= 12x\n",
       "등록Ok!",
       {{"DisplayName", StringValue("google")}, {"SortIndex", DwordValue(12)}}},
      {"sort index -1",
       "google.key={T}\ngoogle.SortIndex=-1\ngoogle.Codepage=949\n",
       "등록Ok!",
       {{"DisplayName", StringValue("google")},
        {"SortIndex", DwordValue(0xFFFFFFFFu)},
        {"Codepage", DwordValue(949)}}},
      {"the fallback values too",
       "google.key={T}\ngoogle.OSDFileURL=o\ngoogle.FaviconURLFallback=f\n",
       "등록Ok!",
       {{"DisplayName", StringValue("google")},
        {"OSDFileURL", StringValue("o")},
        {"FaviconURLFallback", StringValue("f")}}},
      {"names are case-sensitive", "google.KEY={T}\nGoogle.key={T}\n", "등록에러", {}},
      {"no key", "google.DisplayName=Google\ngoogle.URL=https://x\n", "등록에러", {}},
      {"an empty table", "", "등록에러", {}},
  };
  TfrmMain* f = Create();  // one window for every row: closing one takes Wine 2 s
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(kwtest::DeleteKey(kwtest::kSearchScopes));
    // The row's table, loaded by the window's create event as at its creation.
    UseTable(row.table);
    f->FormDestroy(f);
    app_.SetTitle("Quorvel");
    f->FormCreate(f);
    Click(f->btnSetProvider_Google);
    EXPECT_TRUE(win::Inspect(f->lblMsg).visible);
    EXPECT_EQ(win::Inspect(f->lblMsg).text, row.message);
    std::vector<std::string> below = kwtest::SubKeys(kwtest::kSearchScopes);
    if (row.values.empty()) {
      EXPECT_TRUE(below.empty());
    } else {
      EXPECT_EQ(below, std::vector<std::string>{"{T}"});
      EXPECT_EQ(kwtest::ReadValues(ScopeKey("{T}")), row.values);
    }
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FormWindowTest, AWriteTheRegistryRefusesReachesTheExceptionDisplay) {
  // Daum's key made read-only by its security descriptor (RegSetKeySecurity): the registry object
  // opens it for reading and the system refuses the first value.
  struct Row {
    const char* what;
    LANGID language;
    bool registeredFirst;  // else an empty key another program made
    const char* reasonStart;
  };
  const Row rows[] = {
      {"registered before", 1042, true, "저장소 오류: "},
      {"an empty key of another program", 1042, false, "저장소 오류: "},
      {"registered before, English", 1033, true, "Store error: "},
  };
  const std::string daum = ScopeKey("{3D68F8BC-3AB2-45A4-AB04-4D6F075B6B2A}");
  TfrmMain* f = nullptr;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    errors_.clear();
    ASSERT_TRUE(kwtest::DeleteKey(kwtest::kSearchScopes));
    if (f == nullptr || gLanguage != row.language) {  // the language is read at creation
      gLanguage = row.language;
      app_.DestroyForms();
      f = Create();
    }
    if (row.registeredFirst) {
      Click(f->btnSetProvider_Daum);
      ASSERT_EQ(f->lblMsg->Caption(), "등록Ok!");
    } else {
      ASSERT_TRUE(kwtest::MakeKey(daum));
    }
    // The message of an earlier click is hidden, so that a refused write is seen to show none.
    f->tmMsgTimer(f->tmMsg);
    ASSERT_FALSE(win::Inspect(f->lblMsg).visible);
    const std::optional<SystemValues> before = kwtest::ReadValues(daum);
    {
      kwtest::ReadOnlyKey locked(daum);
      ASSERT_TRUE(locked.ok());
      Click(f->btnSetProvider_Daum);
    }
    // The registry error's own text, then why, in the user's language, naming the key.
    ASSERT_EQ(errors_.size(), 1u);
    const std::string first = "Failed to set data for 'DisplayName'\n";
    EXPECT_EQ(errors_[0].substr(0, first.size()), first);
    const std::string reason = errors_[0].substr(std::min(first.size(), errors_[0].size()));
    EXPECT_EQ(reason.rfind(row.reasonStart, 0), 0u) << reason;
    EXPECT_NE(reason.find("HKEY_CURRENT_USER\\" + daum + ": the system refused to set " +
                          "'DisplayName' (error 5)"),
              std::string::npos)
        << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    EXPECT_FALSE(win::Inspect(f->lblMsg).visible);  // no status message
    EXPECT_FALSE(f->tmMsg->Enabled());
    EXPECT_EQ(kwtest::ReadValues(daum), before);
    // Writable again, the window goes on working.
    Click(f->btnSetProvider_Daum);
    EXPECT_EQ(win::Inspect(f->lblMsg).text, "등록Ok!");
    EXPECT_EQ(kwtest::ReadValues(daum).value_or(SystemValues{}).count("DisplayName"), 1u);
    EXPECT_EQ(errors_.size(), 1u);
  }
}

TEST_F(FormWindowTest, TheKeyboardWalksTheWindowInItsOrderAndEscapeCloses) {
  TfrmMain* f = Create();
  ASSERT_TRUE(win::Activate(f));
  // Top to bottom on the left, then the help link, the home link and 닫기; round again.
  std::vector<TControl*> order = {f->btnSetProvider_Google,
                                  f->btnSetProvider_Naver,
                                  f->btnSetProvider_Daum,
                                  f->btnSetProvider_Yahoo,
                                  f->btnSetProvider_Bing,
                                  f->lblHelpLink,
                                  f->lblWebHome,
                                  f->btnClose};
  EXPECT_EQ(win::FocusedControl(f), order[0]);
  for (std::size_t i = 1; i <= order.size(); ++i) {
    ASSERT_TRUE(win::SimulateKey(f, win::kVkTab));
    SCOPED_TRACE(order[i % order.size()]->Name());
    EXPECT_EQ(win::FocusedControl(f), order[i % order.size()]);
  }
  for (std::size_t i = order.size(); i-- > 0;) {
    ASSERT_TRUE(win::SimulateKey(f, win::kVkTab, true));
    SCOPED_TRACE(order[i]->Name());
    EXPECT_EQ(win::FocusedControl(f), order[i]);
  }
  for (TControl* c : std::vector<TControl*>{f->mmData, f->lblMsg, f->lblHelp}) {
    SCOPED_TRACE(c->Name());
    EXPECT_FALSE(win::Inspect(c).takesFocus);
  }
  // Space on the first button registers its provider; Escape closes as 닫기 does.
  ASSERT_TRUE(win::SimulateKey(f, win::kVkSpace));
  PumpUntil([&] { return f->lblMsg->Visible(); }, std::chrono::milliseconds(500));
  EXPECT_EQ(win::Inspect(f->lblMsg).text, "등록Ok!");
  EXPECT_TRUE(kwtest::KeyExists(ScopeKey("{ABE0A63D-9849-4061-A92B-5F8974ACE8FB}")));
  EXPECT_FALSE(app_.Terminated());
  ASSERT_TRUE(win::SimulateKey(f, win::kVkEscape));
  EXPECT_TRUE(app_.Terminated());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FormWindowTest, ScreenReadersReadTheNamesWithoutLayoutSpaces) {
  struct Row {
    LANGID language;
    const char* control;
    const char* role;
    const char* name;
    const char* action;
  };
  const Row rows[] = {
      {1042, "btnSetProvider_Google", "push button", "구글", "Press"},
      {1042, "btnSetProvider_Naver", "push button", "네이버", "Press"},
      {1042, "btnSetProvider_Daum", "push button", "다음", "Press"},
      {1042, "btnSetProvider_Yahoo", "push button", "야후", "Press"},
      {1042, "btnSetProvider_Bing", "push button", "빙", "Press"},
      {1042, "lblHelpLink", "link", "사용 방법 및 문의는 여길 클릭하세요.", "Jump"},
      {1042, "btnClose", "push button", "닫기", "Press"},
      {1042, "lblHelp", "static text",
       "원하는 검색공급자를 클릭하여 추가할 수 있습니다. "
       "추가된 검색공급자를 확인하려면 IE를 종료후 재실행해주세요.",
       ""},
      {1033, "btnSetProvider_Google", "push button", "Google", "Press"},
      {1033, "btnSetProvider_Bing", "push button", "Bing", "Press"},
      {1033, "lblHelpLink", "link", "How to use and inquires, please click here.", "Jump"},
  };
  for (const Row& row : rows) {
    if (frmMain == nullptr || gLanguage != row.language) {  // the language is read at creation
      gLanguage = row.language;
      app_.DestroyForms();
      Create();
    }
    TfrmMain* f = frmMain;
    auto* c = dynamic_cast<TControl*>(f->FindComponent(row.control));
    ASSERT_NE(c, nullptr) << row.control;
    SCOPED_TRACE(c->Name() + " " + std::to_string(row.language));
    win::WindowState s = win::Inspect(c);
    EXPECT_EQ(s.accessibleRole, row.role);
    EXPECT_EQ(s.accessibleName, row.name);
    EXPECT_EQ(s.accessibleDefaultAction, row.action);
    EXPECT_FALSE(s.accessibleInvisible);
  }
  TfrmMain* f = frmMain;
  for (TLabel* link : {f->lblHelpLink, f->lblWebHome}) {
    SCOPED_TRACE(link->Name());
    win::WindowState s = win::Inspect(link);
    EXPECT_EQ(s.accessibleRole, "link");
    EXPECT_EQ(s.accessibleDescription, link->Hint());
    EXPECT_TRUE(s.accessibleLinked);
    EXPECT_TRUE(s.accessibleFocusable);
  }
  EXPECT_TRUE(win::Inspect(f->mmData).accessibleInvisible);
  // The status message: passed by while hidden, an alert named by its text when a click shows it.
  win::WatchAlerts();
  EXPECT_TRUE(win::Inspect(f->lblMsg).accessibleInvisible);
  Click(f->btnSetProvider_Naver);
  EXPECT_EQ(win::AlertsRaised(f->lblMsg), 1);
  win::WindowState msg = win::Inspect(f->lblMsg);
  EXPECT_EQ(msg.accessibleRole, "alert");
  EXPECT_EQ(msg.accessibleName, "등록Ok!");
  EXPECT_FALSE(msg.accessibleInvisible);
}

TEST_F(FormWindowTest, TheWindowKeepsEveryControlInSightAtItsSmallestAndCarriesTheIcon) {
  struct Row {
    int width, height;
    TSize expect;
  };
  const Row rows[] = {{200, 150, {329, 229}},
                      {329, 229, {329, 229}},
                      {100, 400, {329, 400}},
                      {480, 320, {480, 320}}};
  TfrmMain* f = Create();
  EXPECT_TRUE(win::Inspect(f).hasIcon);
  for (const Row& row : rows) {  // one after the other, as the user drags the frame
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
    ASSERT_TRUE(win::SimulateResize(f, row.width, row.height));
    win::WindowState window = win::Inspect(f);
    EXPECT_EQ((TSize{window.geometry.width, window.geometry.height}), row.expect);
    // Every control that shows lies inside its parent.
    for (TControl* c : std::vector<TControl*>{
             f->sGroupBox1, f->sPanel2, f->sPanel3, f->btnSetProvider_Google,
             f->btnSetProvider_Bing, f->lblHelp, f->lblHelpLink, f->lblWebHome, f->btnClose}) {
      SCOPED_TRACE(c->Name());
      TRect r = win::Inspect(c).geometry;
      TRect parent = win::Inspect(c->Parent()).geometry;
      EXPECT_GE(r.left, 0);
      EXPECT_GE(r.top, 0);
      EXPECT_LE(r.right(), parent.width);
      EXPECT_LE(r.bottom(), parent.height);
    }
  }
}

}  // namespace
