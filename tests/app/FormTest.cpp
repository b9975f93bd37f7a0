// The main window driven offscreen: layout, title, language, provider registration read back
// from the store, the status message and its timer, the links, closing, and a store that refuses
// writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/FormServices.h"
#include "app/Form_main.h"
#include "kwlib/Kwhash.h"
#include "kwlib/text/Numbers.h"
#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/qt/QtInspect.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/support/ScopedApplication.h"

namespace {

using Clock = std::chrono::steady_clock;
using kwtest::PumpUntil;
namespace fs = std::filesystem;

// The path stands without a root name and without a closing backslash; ExpectScope adds the
// separator and the provider's key.
const char kScopes[] = "SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes";
// The start of a section line as it stands in the store file. It ends with the separator, so a
// match means that some key below SearchScopes was written; the section of SearchScopes itself
// would have a closing bracket there and does not match.
const char kScopesLine[] =
    "[HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes\\";

// What the window handed to the shell.
struct ShellCall {
  HWND owner;
  std::string verb, file, parameters, directory;
  int show;
};
// Global because TestServices appends to it from inside the window's calls. SetUp empties it, and
// a test that counts calls per step empties it again itself.
std::vector<ShellCall> gShellCalls;
// Set this before the window is created: the tests expect captions and fonts to be settled once
// FormCreate has run. SetUp puts it back to 1042, so a test that changes it does not affect the
// next one.
LANGID gLanguage = 1042;

// The language the test sets, and a shell that records what it was handed.
struct TestServices : FormServices {
  LANGID UserDefaultLangID() override { return gLanguage; }
  // The four texts are copied into std::string, so each must be a real string and not null; an
  // absent verb, parameter or directory is expected as "". The result 42 lies above 32, which
  // ShellExecute callers take as success.
  std::intptr_t ShellExecute(HWND owner, const char* verb, const char* file, const char* parameters,
                             const char* directory, int show) override {
    gShellCalls.push_back({owner, verb, file, parameters, directory, show});
    return 42;
  }
};

// Gives each test its own store folder, its own application object and its own recorded errors,
// and swaps the process-wide state (Application, EncodedProviderTable, the services) for the
// length of the test. Tests therefore do not see each other's registrations.
class FormTest : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
    // characters in place.
    char pattern[] = "/tmp/quorvel-form-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    // The store file is later looked for directly in this folder, so dir_ and KWREG_HOME must name
    // the same place.
    dir_ = pattern;
    ::setenv("KWREG_HOME", dir_.c_str(), 1);
    // The window works through the global Application, so the fixture's object has to be installed
    // before any form is created. The old pointer is kept for TearDown.
    savedApp_ = Application;
    Application = &app_;
    app_.SetTitle("Quorvel");
    // Collects what would be displayed to the user. Tests then check both the text and the number
    // of messages, and an empty errors_ means that no exception was shown.
    app_.OnException = [this](TObject*, const Exception& e) { errors_.push_back(e.Message()); };
    gLanguage = 1042;
    gShellCalls.clear();
    // Some tests replace the global table with their own encoded text; this copy lets TearDown
    // undo that.
    savedTable_ = EncodedProviderTable;
  }
  // The forms go first, while Application still points to the object that owns them. frmMain is
  // then cleared because the form it named is gone, and the folder is removed through an error
  // code so that a failed cleanup does not throw.
  void TearDown() override {
    app_.DestroyForms();
    Application = savedApp_;
    EncodedProviderTable = savedTable_;
    frmMain = nullptr;
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // CreateForm fills the global frmMain, so there is one current window at a time. Tests that
  // build a window per row call DestroyForms before they call this again.
  TfrmMain* Create() {
    app_.CreateForm(frmMain);
    frmMain->Show();
    return frmMain;
  }

  // The assertion is fatal for this helper alone: after a failed click it returns here, and the
  // calling test runs on to its next check.
  void Click(TControl* c) { ASSERT_TRUE(kwui::qt::SimulateClick(c)); }

  // Reads the bytes unchanged, so line ends can be compared too. With no store file the stream
  // does not open and the result is an empty string, which the tests use as the text of a store
  // that was never written.
  std::string StoreText() const {
    std::ifstream in(dir_ + "/HKEY_CURRENT_USER.reg", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TApplication app_;
  TApplication* savedApp_ = nullptr;
  // Must stay declared before useServices_: members are destroyed in reverse order, so the
  // override is taken back while the object it refers to still exists.
  TestServices services_;
  kwbase::ScopedOverride<FormServices> useServices_{services_};
  std::string savedTable_;
  std::string dir_;
  std::vector<std::string> errors_;
};

TEST_F(FormTest, LayoutFollowsTheTable) {
  // What the toolkit shows: each widget where the layout table puts it, in its skin section.
  TfrmMain* f = Create();
  kwui::qt::WidgetState window = kwui::qt::Inspect(f);
  EXPECT_EQ(window.geometry.width, 329);
  EXPECT_EQ(window.geometry.height, 229);
  EXPECT_FALSE(window.minimizeButton);
  EXPECT_FALSE(window.maximizeButton);
  EXPECT_TRUE(window.closeButton);
  struct Row {
    TControl* control;
    TRect bounds;
    const char* section;
  };
  // Bounds are left, top, width and height within the parent. The provider buttons step by 31 with
  // a height of 25, which leaves gaps of 6: 12, 43, 74, 105, 136. The last one ends at 136 + 25 =
  // 161, inside the 174 of sPanel2.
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
    kwui::qt::WidgetState s = kwui::qt::Inspect(row.control);
    EXPECT_EQ(s.geometry, row.bounds);
    EXPECT_EQ(s.skinSection, row.section);
  }
  // The labels size themselves to their text; their places follow the table.
  kwui::qt::WidgetState help = kwui::qt::Inspect(f->lblHelp);
  kwui::qt::WidgetState helpLink = kwui::qt::Inspect(f->lblHelpLink);
  EXPECT_EQ(help.geometry.left, 3);
  EXPECT_EQ(help.geometry.top, 3);
  EXPECT_EQ(help.geometry.width, 112);
  EXPECT_TRUE(help.wordWrap);
  EXPECT_EQ(helpLink.geometry.left, 3);
  // Relative to the label above and not a fixed number, because the help text wraps and its height
  // depends on the font in use.
  EXPECT_EQ(helpLink.geometry.top, help.geometry.bottom() + 6);
  EXPECT_EQ(helpLink.geometry.width, 112);
  EXPECT_TRUE(helpLink.wordWrap);
  EXPECT_EQ(kwui::qt::Inspect(f->lblWebHome).geometry.left, 13);
  kwui::qt::WidgetState msg = kwui::qt::Inspect(f->lblMsg);
  EXPECT_EQ(msg.geometry.left, 196);
  EXPECT_EQ(msg.geometry.top, 202);
  EXPECT_FALSE(msg.visible);
  kwui::qt::WidgetState memo = kwui::qt::Inspect(f->mmData);
  EXPECT_FALSE(memo.visible);
  EXPECT_FALSE(memo.wordWrap);

  // Buttons: captions and icons in button order, each reachable with the Tab key (the stored
  // layout's speed buttons take no focus; the keyboard must reach the window's job).
  struct Button {
    TsSpeedButton* button;
    const char* caption;
  };
  // The Korean captions appear because SetUp chose language 1042. The blanks inside them belong to
  // the caption and are compared exactly.
  const Button buttons[] = {{f->btnSetProvider_Google, "구  글"},
                            {f->btnSetProvider_Naver, "네이버"},
                            {f->btnSetProvider_Daum, "다  음"},
                            {f->btnSetProvider_Yahoo, "야  후"},
                            {f->btnSetProvider_Bing, "  빙  "}};
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.caption);
    kwui::qt::WidgetState s = kwui::qt::Inspect(b.button);
    EXPECT_EQ(s.text, b.caption);
    EXPECT_TRUE(s.hasIcon);
    EXPECT_TRUE(s.takesFocus);
  }
}

// SetUp gives the application the bare title "Quorvel"; creating the window must extend it with
// the version from the form's hint and carry the result into the caption and the real window
// title.
TEST_F(FormTest, TitleAndCaptionCarryTheVersion) {
  TfrmMain* f = Create();
  EXPECT_EQ(f->Hint(), "0.9.1");
  EXPECT_EQ(Application->Title(), "Quorvel 0.9.1");
  EXPECT_EQ(f->Caption(), "Quorvel 0.9.1");
  EXPECT_EQ(kwui::qt::Inspect(f).windowTitle, "Quorvel 0.9.1");
  EXPECT_EQ(Application->MainForm(), f);
}

TEST_F(FormTest, CaptionsAndFontsFollowTheUserLanguage) {
  struct Row {
    LANGID language;
    bool korean;
  };
  // 2066 is 0x0812 and 1042 is 0x0412: both have the primary language 0x12 in their low ten bits,
  // yet 2066 is expected to get the English texts. The choice therefore depends on the whole
  // identifier and not on the primary language.
  for (Row row : {Row{1042, true}, Row{1033, false}, Row{2066, false}}) {
    SCOPED_TRACE(row.language);
    gLanguage = row.language;
    // Built by hand and not with Create: the constructor alone does not run FormCreate, so the
    // handler is called directly and the window is never shown. frmMain stays untouched, and the
    // row deletes its own form at the end.
    TfrmMain* f = new TfrmMain(&app_);
    f->FormCreate(f);
    if (row.korean) {
      EXPECT_EQ(f->btnSetProvider_Google->Caption(), "구  글");
      EXPECT_EQ(f->btnSetProvider_Bing->Caption(), "  빙  ");
      EXPECT_EQ(f->lblHelp->Caption(),
                "원하는 검색공급자를 클릭하여 추가할 수 있습니다.\r\n\r\n"
                "추가된 검색공급자를 확인하려면 IE를 종료후 재실행해주세요.");
      EXPECT_EQ(f->lblHelpLink->Caption(), "사용 방법 및 문의는 여길 클릭하세요.");
      // A search backwards from position 0 can match only at the start, so this is a test for a
      // prefix. The rest of the caption is compared with the link's hint further down.
      EXPECT_EQ(f->lblWebHome->Caption().rfind("만든이 KW - ", 0), 0u);
      EXPECT_EQ(f->lblHelp->Font()->Name(), "맑은 고딕");
      EXPECT_EQ(f->lblHelp->Font()->Height(), -12);
      EXPECT_EQ(f->lblHelpLink->Font()->Name(), "맑은 고딕");
      EXPECT_EQ(f->lblHelpLink->Font()->Height(), -12);
    } else {
      std::vector<std::string> captions;
      for (TsSpeedButton* b :
           {f->btnSetProvider_Google, f->btnSetProvider_Naver, f->btnSetProvider_Daum,
            f->btnSetProvider_Yahoo, f->btnSetProvider_Bing}) {
        captions.push_back(b->Caption());
      }
      EXPECT_EQ(captions, (std::vector<std::string>{"Google", "Naver", "Daum", "Yahoo", "Bing"}));
      EXPECT_EQ(f->lblHelp->Caption(),
                "You can add it by clicking on the desired search provider.\n\n"
                "If you want to see search provider in IE, please re-run after quit IE.");
      // The Korean help text separates its paragraphs with carriage return and line feed, the
      // English one with line feeds alone. This keeps the two forms from being mixed up.
      EXPECT_EQ(f->lblHelp->Caption().find('\r'), std::string::npos);
      EXPECT_EQ(f->lblHelpLink->Caption(), "How to use and inquires, please click here.");
      EXPECT_EQ(f->lblWebHome->Caption().rfind("Made by KW - ", 0), 0u);
      // The two labels have different classes, and a braced list in a range loop needs one element
      // type; hence the casts to their common base.
      for (TCustomLabel* l :
           {static_cast<TCustomLabel*>(f->lblHelp), static_cast<TCustomLabel*>(f->lblHelpLink)}) {
        EXPECT_EQ(l->Font()->Name(), "Tahoma");
        EXPECT_EQ(l->Font()->Size(), 8);
      }
    }
    // The link keeps its colour and styles in both languages.
    EXPECT_EQ(f->lblHelpLink->Font()->Color(), clBlue);
    EXPECT_EQ(f->lblHelpLink->Font()->Style(), fsBold | fsItalic | fsUnderline);
    EXPECT_EQ(f->lblMsg->Font()->Color(), clBlue);
    // Outside the branches on purpose: this caption is the same Korean word in each of the three
    // languages tried.
    EXPECT_EQ(f->btnClose->Caption(), "닫기");
    // The home-page caption names the address the link opens.
    EXPECT_NE(f->lblWebHome->Caption().find(
                  f->lblWebHome->Hint().substr(f->lblWebHome->Hint().find("//") + 2, 6)),
              std::string::npos);
    delete f;
  }
}

TEST_F(FormTest, KoreanTextRendersWithAKoreanFont) {
  TfrmMain* f = Create();
  for (TControl* c : std::vector<TControl*>{f->btnSetProvider_Naver, f->lblHelp, f->lblHelpLink,
                                            f->lblWebHome, f->btnClose}) {
    SCOPED_TRACE(c->Name());
    kwui::qt::WidgetState s = kwui::qt::Inspect(c);
    // The font that was asked for and the family found for it are separate facts. The family may
    // be a substitute, depending on what the machine has installed, so three names are accepted
    // below and the glyph check then shows that the one found can draw the text.
    EXPECT_EQ(s.fontAsked, "맑은 고딕");
    EXPECT_TRUE(s.fontFamily == "NanumGothic" || s.fontFamily == "Noto Sans CJK KR" ||
                s.fontFamily == "Malgun Gothic")
        << s.fontFamily;
    EXPECT_TRUE(kwui::qt::RendersAllGlyphs(c));
  }
}

// The provider list is tied to the two handlers and not to the constructor or destructor. The
// accessor returns null before FormCreate and again after FormDestroy, so code that runs outside
// that span must expect null.
TEST_F(FormTest, ProvidersLiveFromCreateToDestroy) {
  TfrmMain* f = new TfrmMain(&app_);
  EXPECT_EQ(f->Providers(), nullptr);
  f->FormCreate(f);
  ASSERT_NE(f->Providers(), nullptr);
  EXPECT_EQ(f->Providers()->AllocCount(), 2048);
  // Count is the number of entries held and AllocCount the room reserved for them; the built-in
  // table must bring more than five entries.
  EXPECT_GT(f->Providers()->Count(), 5);
  f->FormDestroy(f);
  EXPECT_EQ(f->Providers(), nullptr);
  f->FormDestroy(f);  // a second destroy finds nothing to delete
  delete f;
}

// The values each provider button must write, as registry types.
struct Expected {
  // A name found in neither map is a statement too: ExpectScope then requires that the value does
  // not exist.
  std::map<std::string, std::string> strings;
  std::map<std::string, std::int32_t> integers;
};

// ExpectScope walks this list and not the maps. An expectation under a name that is not listed
// here would not be compared, so a new registry value has to be added here as well.
const char* const kValueNames[] = {"DisplayName",       "URL",        "ShowSearchSuggestions",
                                   "SuggestionsURL",    "OSDFileURL", "FaviconURL",
                                   "Codepage",          "SortIndex",  "SuggestionsURL_JSON",
                                   "FaviconURLFallback"};

// Reads through a fresh TRegistry, so the check sees what reached the store and not what the
// window remembers. The false passed to OpenKey means that a missing key is not created, which
// makes it a failure here.
void ExpectScope(const std::string& key, const Expected& e) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(std::string(kScopes) + "\\" + key, false));
  for (const char* name : kValueNames) {
    SCOPED_TRACE(name);
    if (e.strings.count(name)) {
      EXPECT_EQ(reg.ReadString(name), e.strings.at(name));
      EXPECT_THROW(reg.ReadInteger(name), ERegistryException);  // a string, not an integer
    } else if (e.integers.count(name)) {
      EXPECT_EQ(reg.ReadInteger(name), e.integers.at(name));
    } else {
      EXPECT_FALSE(reg.ValueExists(name));
    }
  }
}

// Clicks the five buttons in turn against one store, then checks the file's text and that
// repeating the clicks changes nothing.
TEST_F(FormTest, EachButtonWritesItsProvidersScope) {
  TfrmMain* f = Create();
  struct Row {
    TsSpeedButton* button;
    const char* key;
    Expected values;
  };
  // Google and Bing carry SuggestionsURL, the other three SuggestionsURL_JSON. Since ExpectScope
  // rejects values that are not listed, a provider that wrote both would fail. SortIndex runs from
  // 1 to 5 in button order.
  const std::vector<Row> rows = {
      {f->btnSetProvider_Google,
       "{ABE0A63D-9849-4061-A92B-5F8974ACE8FB}",
       {{{"DisplayName", "Google"},
         {"URL",
          "https://www.google.com/"
          "search?q={searchTerms}&ie={inputEncoding}&oe={outputEncoding}&sourceid=ie7"},
         {"SuggestionsURL",
          "https://clients5.google.com/complete/"
          "search?q={searchTerms}&client=ie8&mw={ie:maxWidth}&sh={ie:"
          "sectionHeight}&rh={ie:rowHeight}&inputencoding={inputEncoding}&outputencoding={"
          "outputEncoding}"},
         {"FaviconURL", "https://www.google.com/favicon.ico"}},
        {{"ShowSearchSuggestions", 1}, {"Codepage", 65001}, {"SortIndex", 1}}}},
      {f->btnSetProvider_Naver,
       "{78D20D64-E609-46DE-B094-702EB1ACC75E}",
       {{{"DisplayName", "NAVER"},
         {"URL", "https://search.naver.com/search.naver?ie={inputEncoding}&query={searchTerms}"},
         {"SuggestionsURL_JSON",
          "https://ac.search.naver.com/nx/"
          "ac?of=os&ie={inputEncoding}&q={searchTerms}&oe={outputEncoding}"},
         {"FaviconURL", "https://ssl.pstatic.net/sstatic/search/favicon/favicon_140327.ico"}},
        {{"ShowSearchSuggestions", 1}, {"Codepage", 65001}, {"SortIndex", 2}}}},
      {f->btnSetProvider_Daum,
       "{3D68F8BC-3AB2-45A4-AB04-4D6F075B6B2A}",
       {{{"DisplayName", "Daum"},
         {"URL", "https://search.daum.net/search?w=tot&q={searchTerms}"},
         {"SuggestionsURL_JSON",
          "https://suggest.search.daum.net/sushi/opensearch/pc?q={searchTerms}"},
         {"FaviconURL", "https://search.daum.net/favicon.ico"}},
        {{"ShowSearchSuggestions", 1}, {"Codepage", 65001}, {"SortIndex", 3}}}},
      {f->btnSetProvider_Yahoo,
       "{ACF3B605-A1D1-45A4-ADE1-14F2D1C83C7C}",
       {{{"DisplayName", "Yahoo!"},
         {"URL", "https://search.yahoo.com/search?p={searchTerms}&ei={inputEncoding}"},
         {"SuggestionsURL_JSON",
          "https://search.yahoo.com/sugg/"
          "chrome?output=fxjson&appid=crmas_sfp&command={searchTerms}"},
         {"FaviconURL", "https://search.yahoo.com/favicon.ico"}},
        {{"ShowSearchSuggestions", 1}, {"Codepage", 65001}, {"SortIndex", 4}}}},
      {f->btnSetProvider_Bing,
       "{5DD18C86-2ECD-40AB-8DFE-4DA97FAD0B23}",
       {{{"DisplayName", "Bing"},
         {"URL", "https://www.bing.com/search?q={searchTerms}&form=IESR02"},
         {"SuggestionsURL",
          "https://api.bing.com/"
          "qsml.aspx?query={searchTerms}&maxwidth={ie:maxWidth}&rowheight={ie:rowHeight}&"
          "sectionHeight={ie:sectionHeight}&market={language}"},
         {"FaviconURL", "https://www.bing.com/favicon.ico"}},
        {{"ShowSearchSuggestions", 1}, {"Codepage", 65001}, {"SortIndex", 5}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button->Hint());
    Click(row.button);
    EXPECT_TRUE(f->lblMsg->Visible());
    EXPECT_EQ(f->lblMsg->Caption(), "등록Ok!");
    ExpectScope(row.key, row.values);
  }
  EXPECT_TRUE(errors_.empty());

  // The store file in the registry editor's text form, for one provider.
  std::string text = StoreText();
  // One unbroken block, so it fixes the order of the values as well as their form: text in quotes,
  // integers as eight hexadecimal digits. Codepage 65001 is 0xfde9 and becomes dword:0000fde9. No
  // line stands for the values that Daum lacks.
  const std::string daum =
      "[HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes\\"
      "{3D68F8BC-3AB2-45A4-AB04-4D6F075B6B2A}]\n"
      "\"DisplayName\"=\"Daum\"\n"
      "\"URL\"=\"https://search.daum.net/search?w=tot&q={searchTerms}\"\n"
      "\"ShowSearchSuggestions\"=dword:00000001\n"
      "\"FaviconURL\"=\"https://search.daum.net/favicon.ico\"\n"
      "\"Codepage\"=dword:0000fde9\n"
      "\"SortIndex\"=dword:00000003\n"
      "\"SuggestionsURL_JSON\"=\"https://suggest.search.daum.net/sushi/opensearch/"
      "pc?q={searchTerms}\"\n";
  EXPECT_NE(text.find(daum), std::string::npos) << text;
  EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);

  // A second round of clicks leaves the store as one did.
  for (const Row& row : rows) Click(row.button);
  // Comparing the whole file catches a repeated section, a changed order or a doubled value, which
  // reading single values back would not show.
  EXPECT_EQ(StoreText(), text);
}

// Each row replaces the provider table with a few lines of "identifier.name=value" and clicks the
// Google button, which looks for the identifier "google".
TEST_F(FormTest, TableVariantsWriteWhatTheyHold) {
  struct Row {
    const char* what;
    std::string table;
    const char* message;
    Expected values;  // under the key "{T}"; empty with no key
    bool anyScope;
  };
  // A row's outcome hangs on "google.key": without it nothing is stored and the error status
  // appears. A DisplayName of one blank counts as empty and gives way to the identifier. A sort
  // index is read as far as its digits go: "abc" gives 0, " 12x" gives 12, and -1 is stored as
  // 0xFFFFFFFF.
  const Row rows[] = {
      {"only a key gets just its identifier as DisplayName",
       "google.key={T}\n",
       "등록Ok!",
       {{{"DisplayName", "google"}}, {}},
       true},
      {"an empty display name falls back too",
       "google.key={T}\ngoogle.DisplayName= \ngoogle.URL=u\n",
       "등록Ok!",
       {{{"DisplayName", "google"}, {"URL", "u"}}, {}},
       true},
      {"sort index abc",
       "google.key={T}\ngoogle.SortIndex=abc\n",
       "등록Ok!",
       {{{"DisplayName", "google"}}, {{"SortIndex", 0}}},
       true},
      {"sort index with a blank before and letters after",
       "google.key={T}\ngoogle.SortIndex= 12x\n",
       "등록Ok!",
       {{{"DisplayName", "google"}}, {{"SortIndex", 12}}},
       true},
      {"sort index -1",
       "google.key={T}\ngoogle.SortIndex=-1\n",
       "등록Ok!",
       {{{"DisplayName", "google"}}, {{"SortIndex", static_cast<std::int32_t>(0xFFFFFFFFu)}}},
       true},
      {"names are case-sensitive", "google.KEY={T}\nGoogle.key={T}\n", "등록에러", {}, false},
      {"no key", "google.DisplayName=Google\ngoogle.URL=https://x\n", "등록에러", {}, false},
      {"an empty table", "", "등록에러", {}, false},
      {"the fallback values too",
       "google.key={T}\ngoogle.OSDFileURL=o\ngoogle.FaviconURLFallback=f\n",
       "등록Ok!",
       {{{"DisplayName", "google"}, {"OSDFileURL", "o"}, {"FaviconURLFallback", "f"}}, {}},
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::error_code ec;
    // Each row must start without a store, or a scope written by the row before would satisfy the
    // search for kScopesLine. The error code absorbs the case in which there is no file.
    fs::remove(dir_ + "/HKEY_CURRENT_USER.reg", ec);
    // The program expects the table in encoded form, so plain text has to pass through BinToStr.
    // It is set before Create because the provider list comes into being when the window is
    // created.
    EncodedProviderTable = BinToStr(row.table.data(), static_cast<int>(row.table.size()));
    app_.DestroyForms();
    TfrmMain* f = Create();
    Click(f->btnSetProvider_Google);
    EXPECT_TRUE(f->lblMsg->Visible());
    EXPECT_EQ(f->lblMsg->Caption(), row.message);
    EXPECT_EQ(StoreText().find(kScopesLine) != std::string::npos, row.anyScope) << StoreText();
    if (row.anyScope) ExpectScope("{T}", row.values);
  }
  // A table without a key leads to the error status alone. It does not reach the exception
  // display, unlike a store that cannot be read or written.
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FormTest, MessageHidesItselfAfterItsTime) {
  TfrmMain* f = Create();
  // Taken before the click, while the end time is taken after the label is seen to be gone. Both
  // make the measured span longer than the real one, so the lower bound cannot fail because of the
  // measuring itself.
  auto shown = Clock::now();
  Click(f->btnSetProvider_Naver);
  EXPECT_TRUE(f->lblMsg->Visible());
  EXPECT_TRUE(kwui::qt::Inspect(f->lblMsg).visible);
  EXPECT_EQ(kwui::qt::Inspect(f->lblMsg).text, "등록Ok!");
  EXPECT_TRUE(f->tmMsg->Enabled());
  EXPECT_EQ(f->tmMsg->Interval(), 2000);
  // The 30 seconds only keep a broken timer from hanging the test; a slow machine does not fail
  // here.
  ASSERT_TRUE(PumpUntil([&] { return !f->lblMsg->Visible(); }, std::chrono::seconds(30)));
  auto hidden = Clock::now();
  // Not before its time (the timer is precise to the millisecond; 5 ms allow for rounding).
  EXPECT_GE(hidden - shown, std::chrono::milliseconds(1995));
  EXPECT_FALSE(f->tmMsg->Enabled());
  EXPECT_FALSE(kwui::qt::Inspect(f->lblMsg).visible);
}

TEST_F(FormTest, ASecondMessageReplacesTheFirstAndRestartsTheTime) {
  // Takes the bing.key line out of the real table so that the Bing button fails while Google still
  // works. The length reaches up to and including the line feed: for "bing.key={X}\n" the feed is
  // at offset 12 and 13 characters go. The entry must be present and end with a line feed.
  std::string table = DecodePairText(EncodedProviderTable);
  table.erase(table.find("bing.key="),
              table.find('\n', table.find("bing.key=")) - table.find("bing.key=") + 1);
  EncodedProviderTable = BinToStr(table.data(), static_cast<int>(table.size()));
  TfrmMain* f = Create();
  Click(f->btnSetProvider_Google);
  EXPECT_EQ(f->lblMsg->Caption(), "등록Ok!");
  auto firstShown = Clock::now();
  // Lets about half of the first message's two seconds pass while events are still handled, so the
  // first timer is really running when the second message arrives.
  PumpUntil([&] { return Clock::now() - firstShown >= std::chrono::milliseconds(1000); },
            std::chrono::seconds(5));
  ASSERT_TRUE(f->lblMsg->Visible()) << "the first message went before its time";
  // If the second click did not restart the timer, the label would vanish about one second after
  // this moment, and the bound of 1995 ms below would fail.
  auto secondShown = Clock::now();
  Click(f->btnSetProvider_Bing);
  EXPECT_EQ(f->lblMsg->Caption(), "등록에러");
  EXPECT_EQ(kwui::qt::Inspect(f->lblMsg).text, "등록에러");
  ASSERT_TRUE(PumpUntil([&] { return !f->lblMsg->Visible(); }, std::chrono::seconds(30)));
  EXPECT_GE(Clock::now() - secondShown, std::chrono::milliseconds(1995));
  EXPECT_FALSE(f->tmMsg->Enabled());
}

TEST_F(FormTest, LinksHandTheirHintToTheShell) {
  TfrmMain* f = Create();
  Click(f->lblWebHome);
  Click(f->lblHelpLink);
  ASSERT_EQ(gShellCalls.size(), 2u);
  // The address is compared with the label's own hint, since the click handler takes the address
  // from there. The prefix checks then tell the two links apart: a web address and a local help
  // page.
  EXPECT_EQ(gShellCalls[0].file, f->lblWebHome->Hint());
  EXPECT_EQ(gShellCalls[0].file.rfind("https://", 0), 0u);
  EXPECT_EQ(gShellCalls[1].file, f->lblHelpLink->Hint());
  EXPECT_EQ(gShellCalls[1].file.rfind("file:///", 0), 0u);
  EXPECT_NE(gShellCalls[1].file.find("/help.html"), std::string::npos);
  for (const ShellCall& c : gShellCalls) {
    EXPECT_EQ(c.owner, Application->Handle());
    EXPECT_EQ(c.verb, "");
    EXPECT_EQ(c.parameters, "");
    EXPECT_EQ(c.directory, "");
    EXPECT_EQ(c.show, 5);
  }

  // The status message has no hint: a click on it hands the shell an empty address.
  Click(f->btnSetProvider_Google);
  // The label is hidden until a registration has reported, so the provider click before this is
  // what makes it clickable.
  ASSERT_TRUE(f->lblMsg->Visible());
  Click(f->lblMsg);
  ASSERT_EQ(gShellCalls.size(), 3u);
  EXPECT_EQ(gShellCalls[2].file, "");

  // Only labels of the plain kind open anything.
  f->lblWebHomeClick(f->lblHelp);
  f->lblWebHomeClick(f->btnClose);
  f->lblWebHomeClick(nullptr);
  EXPECT_EQ(gShellCalls.size(), 3u);
}

// The handler is called directly, because a click on these controls would not lead to it. A sender
// that is no provider button, or null, must be turned away before the store is touched.
TEST_F(FormTest, ProviderClickFromAnotherSenderDoesNothing) {
  TfrmMain* f = Create();
  f->btnSetProvider_GoogleClick(f->btnClose);
  f->btnSetProvider_GoogleClick(f->lblMsg);
  f->btnSetProvider_GoogleClick(nullptr);
  EXPECT_FALSE(f->lblMsg->Visible());
  // No file at all, so opening the window does not write to the store either.
  EXPECT_FALSE(fs::exists(dir_ + "/HKEY_CURRENT_USER.reg"));
}

TEST_F(FormTest, RefusedWritesReachTheExceptionDisplay) {
  struct Row {
    const char* what;
    bool folder;
    bool replace;
    bool keysFirst;  // the provider's keys exist before the refused click
    LANGID language;
    const char* reasonStart;  // the second line of the display begins so
  };
  // The folder rows refuse the access check and the last row refuses the rename that puts the new
  // file in place. The third row starts without the provider's keys, so it also shows that a
  // refused click leaves no half-made key behind.
  const Row rows[] = {
      {"read-only store folder", true, false, true, 1042, "저장소 폴더 "},
      {"read-only store folder, English", true, false, true, 1033, "The store folder "},
      {"read-only store folder, provider never registered", true, false, false, 1042,
       "저장소 폴더 "},
      {"full disk at the commit", false, true, false, 1042, "저장소 오류: "},
  };
  const std::string daumKey = "{3D68F8BC-3AB2-45A4-AB04-4D6F075B6B2A}";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    gLanguage = row.language;
    std::error_code ec;
    fs::remove(dir_ + "/HKEY_CURRENT_USER.reg", ec);
    errors_.clear();
    app_.DestroyForms();
    TfrmMain* f = Create();
    if (row.keysFirst) {
      // The keys already there: only the values are refused.
      Click(f->btnSetProvider_Daum);
      ASSERT_EQ(f->lblMsg->Caption(), "등록Ok!");
      // Runs the timer's handler now and does not wait two seconds. The message of the first click
      // has to be gone, or the later check that no message shows would see that one.
      f->tmMsgTimer(f->tmMsg);
    }
    // Empty in the row where nothing was registered before, so the comparison after the refused
    // click covers both an existing and an absent store.
    std::string before = StoreText();
    {
      // A store whose file system refuses making files in the store folder (as a read-only
      // folder does) or replacing the store file (as a full disk does at the commit).
      kwfstest::FaultyFileSystem refusing;
      if (row.folder) refusing.Refuse("CheckAccess", std::errc::read_only_file_system);
      if (row.replace) refusing.Refuse("Rename", std::errc::no_space_on_device);
      // Holds just for this block. The click after it reaches the ordinary file system again,
      // which is how the test shows that the window recovers.
      kwbase::ScopedOverride<kwfs::FileSystem> use(refusing);
      Click(f->btnSetProvider_Daum);
    }
    // The registry error's own text, then why, in the user's language.
    ASSERT_EQ(errors_.size(), 1u);
    // DisplayName is named because the failure stops the registration at that value; a change in
    // the order of writing would change this text.
    std::string first = "Failed to set data for 'DisplayName'\n";
    EXPECT_EQ(errors_[0].substr(0, first.size()), first);
    // The start is limited to the length of the message, because substr throws when it begins past
    // the end. The expected first line has 37 characters with its line feed, so a shorter message
    // gives an empty reason and an ordinary failed check.
    std::string reason = errors_[0].substr(std::min(first.size(), errors_[0].size()));
    EXPECT_EQ(reason.rfind(row.reasonStart, 0), 0u) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos);
    if (row.folder) {
      EXPECT_NE(reason.find(dir_), std::string::npos) << reason;
    }
    EXPECT_FALSE(f->lblMsg->Visible());  // no status message
    EXPECT_FALSE(f->tmMsg->Enabled());
    EXPECT_EQ(StoreText(), before);
    EXPECT_EQ(StoreText().find(daumKey) != std::string::npos, row.keysFirst);
    // The window goes on working once the store takes writes again.
    Click(f->btnSetProvider_Daum);
    EXPECT_EQ(f->lblMsg->Caption(), "등록Ok!");
    EXPECT_NE(StoreText().find(daumKey), std::string::npos);
    // Still the one error from the refused click: the successful click added none.
    EXPECT_EQ(errors_.size(), 1u);
  }
}

TEST_F(FormTest, CloseButtonAndCloseBoxCloseAlike) {
  struct Seen {
    // The starting values are those of a failed run, so each field has to be changed by a handler
    // or by the checks in the run before the test can pass.
    int closes = 0;
    bool terminated = false;
    bool destroyed = false;
    bool providersAfter = true;
  };
  // Closing the main window terminates its application, so each way of closing gets an application
  // of its own and the fixture's app_ stays usable.
  auto run = [&](bool closeBox) {
    Seen seen;
    TApplication local;
    Application = &local;
    local.SetTitle("Quorvel");
    TfrmMain* f = nullptr;
    local.CreateForm(f);
    f->Show();
    // The window's own handler is kept and called from the wrapper, so the close is counted
    // without changing what it does. OnDestroy is wrapped likewise, and there the provider list is
    // examined after the original handler has run.
    auto onClose = f->OnClose;
    f->OnClose = [&](TObject* s, TCloseAction& a) {
      ++seen.closes;
      onClose(s, a);
    };
    auto onDestroy = f->OnDestroy;
    f->OnDestroy = [&, f](TObject* s) {
      onDestroy(s);
      seen.destroyed = true;
      seen.providersAfter = f->Providers() != nullptr;
    };
    if (closeBox) {
      EXPECT_TRUE(kwui::qt::SimulateCloseBox(f));
    } else {
      EXPECT_TRUE(kwui::qt::SimulateClick(f->btnClose));
    }
    // Read before Run, so it shows that the close itself ended the application and not the message
    // loop.
    seen.terminated = local.Terminated();
    local.Run();  // the loop ends at once: the application is terminating
    // The wrapped handlers refer to seen, onClose and onDestroy, which are locals of this call.
    // The form must be destroyed while they still exist.
    local.DestroyForms();
    // Done before local goes out of scope, so that Application does not keep pointing to an object
    // that is gone.
    Application = &app_;
    return seen;
  };
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "close button");
    Seen s = run(closeBox);
    EXPECT_EQ(s.closes, 1);
    EXPECT_TRUE(s.terminated);
    EXPECT_TRUE(s.destroyed);
    EXPECT_FALSE(s.providersAfter);
  }
}

TEST_F(FormTest, ResizingKeepsTheFooterOnItsEdges) {
  TfrmMain* f = Create();
  int homeTop = f->lblWebHome->Top();
  // The window grows from 329 x 229 by 100 and 50. The group box takes both (311 + 100 = 411, 182
  // + 50 = 232), the close button moves by both (256 to 356, 198 to 248), the button column grows
  // in height alone, and the provider buttons stay where they were.
  ASSERT_TRUE(kwui::qt::SimulateResize(f, 429, 279));
  EXPECT_EQ(f->sPanel1->BoundsRect(), (TRect{0, 0, 429, 279}));
  EXPECT_EQ(f->sGroupBox1->BoundsRect(), (TRect{9, 9, 411, 232}));
  EXPECT_EQ(f->btnClose->BoundsRect(), (TRect{356, 248, 60, 25}));
  EXPECT_EQ(kwui::qt::Inspect(f->btnClose).geometry, (TRect{356, 248, 60, 25}));
  EXPECT_EQ(f->lblWebHome->Left(), 13);
  EXPECT_EQ(f->lblWebHome->Top(), homeTop + 50);
  EXPECT_EQ(f->sPanel2->BoundsRect(), (TRect{4, 4, 185, 224}));
  EXPECT_EQ(f->btnSetProvider_Bing->BoundsRect(), (TRect{4, 136, 177, 25}));
  EXPECT_EQ(f->sPanel3->BoundsRect(), (TRect{192, 1, 218, 230}));
}

TEST_F(FormTest, TabWalksTheControlsInVisualOrderFromTheFirstButton) {
  TfrmMain* f = Create();
  ASSERT_TRUE(kwui::qt::Activate(f));
  // Top to bottom on the left, then the help link, the home link and 닫기; round again.
  const std::vector<TControl*> order = {f->btnSetProvider_Google,
                                        f->btnSetProvider_Naver,
                                        f->btnSetProvider_Daum,
                                        f->btnSetProvider_Yahoo,
                                        f->btnSetProvider_Bing,
                                        f->lblHelpLink,
                                        f->lblWebHome,
                                        f->btnClose};
  EXPECT_EQ(kwui::qt::FocusedControl(f), order[0]);
  // Starts at 1 because the first button already has the focus. At i = 8 the remainder is 0, so
  // the last Tab must come back to the first button.
  for (std::size_t i = 1; i <= order.size(); ++i) {
    ASSERT_TRUE(kwui::qt::SimulateKey(f, kwui::qt::kKeyTab));
    TControl* want = order[i % order.size()];
    SCOPED_TRACE(want->Name());
    EXPECT_EQ(kwui::qt::FocusedControl(f), want);
  }
  // Walks back with Shift and Tab from the first button, so the first stop is the last control.
  // The test before the decrement lets the unsigned index reach 0 without wrapping round below it.
  for (std::size_t i = order.size(); i-- > 0;) {
    ASSERT_TRUE(kwui::qt::SimulateKey(f, kwui::qt::kKeyTab, true));
    SCOPED_TRACE(order[i]->Name());
    EXPECT_EQ(kwui::qt::FocusedControl(f), order[i]);
  }
  // Nothing hidden or passive is on the way.
  for (TControl* c : std::vector<TControl*>{f->mmData, f->lblMsg, f->lblHelp}) {
    SCOPED_TRACE(c->Name());
    EXPECT_FALSE(kwui::qt::Inspect(c).focused);
  }
}

TEST_F(FormTest, SpaceAndReturnPressTheFocusedControlAndEscapeCloses) {
  struct Row {
    int key;
    const char* keyName;
    int tabs;            // Tab presses from the first button
    const char* expect;  // "ok": the status shows 등록Ok!; "shell": a link opened; "closed"
  };
  // The tab counts follow the order of the previous test: 0 is Google, 2 Daum, 4 Bing, 5 the help
  // link, 6 the home link and 7 the close button. Escape is tried from a button and from a link,
  // since it must close the window from either.
  const Row rows[] = {
      {kwui::qt::kKeySpace, "Space", 0, "ok"},       {kwui::qt::kKeyReturn, "Return", 2, "ok"},
      {kwui::qt::kKeyEnter, "Enter", 4, "ok"},       {kwui::qt::kKeySpace, "Space", 5, "shell"},
      {kwui::qt::kKeyReturn, "Return", 6, "shell"},  {kwui::qt::kKeySpace, "Space", 7, "closed"},
      {kwui::qt::kKeyReturn, "Return", 7, "closed"}, {kwui::qt::kKeyEscape, "Escape", 0, "closed"},
      {kwui::qt::kKeyEscape, "Escape", 6, "closed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.keyName) + " after " + std::to_string(row.tabs) + " tabs");
    TApplication local;
    Application = &local;
    local.SetTitle("Quorvel");
    // The fresh application reports into the same errors_, so the check after the loop covers all
    // the rows.
    local.OnException = app_.OnException;
    TfrmMain* f = nullptr;
    local.CreateForm(f);
    f->Show();
    ASSERT_TRUE(kwui::qt::Activate(f));
    gShellCalls.clear();
    for (int i = 0; i < row.tabs; ++i) kwui::qt::SimulateKey(f, kwui::qt::kKeyTab);
    ASSERT_TRUE(kwui::qt::SimulateKey(f, row.key));
    // A button shows its press before it clicks; give the click its turn.
    PumpUntil([&] { return f->lblMsg->Visible() || local.Terminated(); },
              std::chrono::milliseconds(500));
    std::string expect = row.expect;
    // Both sides are truth values, so each row also checks what must not happen: a key that opens
    // a link may neither register a provider nor close the window. The form can still be read
    // after termination because it lives until DestroyForms.
    EXPECT_EQ(f->lblMsg->Visible() && f->lblMsg->Caption() == "등록Ok!", expect == "ok");
    EXPECT_EQ(gShellCalls.size(), expect == "shell" ? 1u : 0u);
    EXPECT_EQ(local.Terminated(), expect == "closed");
    local.DestroyForms();
    Application = &app_;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FormTest, FocusIsPlainlyVisible) {
  TfrmMain* f = Create();
  for (TControl* c : std::vector<TControl*>{f->btnSetProvider_Google, f->btnSetProvider_Bing,
                                            f->lblHelpLink, f->lblWebHome, f->btnClose}) {
    SCOPED_TRACE(c->Name());
    EXPECT_GE(kwui::qt::FocusRingContrast(c), 3.0);
  }
}

TEST_F(FormTest, AssistiveTechnologyReadsRolesAndNamesWithoutLayoutSpaces) {
  struct Row {
    LANGID language;
    const char* control;
    const char* role;
    const char* name;
    bool press;
  };
  // Controls are given by name because each row builds a new window, and pointers would not
  // outlive it. The blanks in "구  글" go while those between the words of a sentence stay, and the
  // two line breaks in the help text become one blank. The status label already has its name
  // although it is still hidden.
  const Row rows[] = {
      {1042, "btnSetProvider_Google", "button", "구글", true},
      {1042, "btnSetProvider_Naver", "button", "네이버", true},
      {1042, "btnSetProvider_Daum", "button", "다음", true},
      {1042, "btnSetProvider_Yahoo", "button", "야후", true},
      {1042, "btnSetProvider_Bing", "button", "빙", true},
      {1042, "lblHelpLink", "link", "사용 방법 및 문의는 여길 클릭하세요.", true},
      {1042, "btnClose", "button", "닫기", true},
      {1042, "lblMsg", "notification", "등록Ok!", false},
      {1042, "lblHelp", "label",
       "원하는 검색공급자를 클릭하여 추가할 수 있습니다. "
       "추가된 검색공급자를 확인하려면 IE를 종료후 재실행해주세요.",
       false},
      {1033, "btnSetProvider_Google", "button", "Google", true},
      {1033, "btnSetProvider_Bing", "button", "Bing", true},
      {1033, "lblHelpLink", "link", "How to use and inquires, please click here.", true},
  };
  for (const Row& row : rows) {
    gLanguage = row.language;
    app_.DestroyForms();
    // Creating a window turns the title "Quorvel" into "Quorvel 0.9.1", so the bare name is set
    // again before the next one. The window's name is later expected to contain the version once.
    app_.SetTitle("Quorvel");
    TfrmMain* f = Create();
    auto* c = dynamic_cast<TControl*>(f->FindComponent(row.control));
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(c->Name() + " " + std::to_string(row.language));
    kwui::qt::WidgetState s = kwui::qt::Inspect(c);
    EXPECT_EQ(s.accessibleRole, row.role);
    EXPECT_EQ(s.accessibleName, row.name);
    bool pressable = std::find(s.accessibleActions.begin(), s.accessibleActions.end(), "Press") !=
                     s.accessibleActions.end();
    EXPECT_EQ(pressable, row.press);
  }
  // The window of the last row is still open, so the checks from here on run with language 1033.
  TfrmMain* f = frmMain;
  // The window: a frame role with its title. The links: their address as description, the hand.
  kwui::qt::WidgetState window = kwui::qt::Inspect(f);
  EXPECT_EQ(window.accessibleRole, "window");
  EXPECT_EQ(window.accessibleName, "Quorvel 0.9.1");
  for (TLabel* link : {f->lblHelpLink, f->lblWebHome}) {
    kwui::qt::WidgetState s = kwui::qt::Inspect(link);
    EXPECT_EQ(s.accessibleRole, "link");
    EXPECT_EQ(s.accessibleDescription, link->Hint());
    EXPECT_TRUE(s.pointingHand);
  }
  // Nothing invisible in the tree: the memo never, the status message only while it shows.
  auto children = [](TControl* c) { return kwui::qt::Inspect(c).accessibleChildren; };
  EXPECT_EQ(children(f->sGroupBox1).size(), 2u);  // the button column and the help column
  auto footer = children(f->sPanel1);
  EXPECT_EQ(std::count(footer.begin(), footer.end(), "등록Ok!"), 0);
  Click(f->btnSetProvider_Naver);
  // The earlier list is a snapshot taken before the click, so it has to be fetched again to see
  // the label appear.
  footer = children(f->sPanel1);
  EXPECT_EQ(std::count(footer.begin(), footer.end(), "등록Ok!"), 1);
  // A screen reader's press on a link opens it as a click does.
  gShellCalls.clear();
  ASSERT_TRUE(kwui::qt::AccessiblePress(f->lblWebHome));
  ASSERT_EQ(gShellCalls.size(), 1u);
  EXPECT_EQ(gShellCalls[0].file, f->lblWebHome->Hint());
}

TEST_F(FormTest, TheWindowKeepsEveryControlInSightAtItsSmallest) {
  struct Row {
    int width, height;
    TSize expect;
  };
  // The smallest size is 329 x 229 and applies to width and height separately: 100 x 400 becomes
  // 329 x 400, while 480 x 320 is taken as asked.
  const Row rows[] = {{200, 150, {329, 229}},
                      {329, 229, {329, 229}},
                      {100, 400, {329, 400}},
                      {480, 320, {480, 320}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
    app_.DestroyForms();
    TfrmMain* f = Create();
    ASSERT_TRUE(kwui::qt::SimulateResize(f, row.width, row.height));
    kwui::qt::WidgetState window = kwui::qt::Inspect(f);
    EXPECT_EQ((TSize{window.geometry.width, window.geometry.height}), row.expect);
    // Every control that shows lies inside its parent.
    for (TControl* c : std::vector<TControl*>{
             f->sGroupBox1, f->sPanel2, f->sPanel3, f->btnSetProvider_Google,
             f->btnSetProvider_Bing, f->lblHelp, f->lblHelpLink, f->lblWebHome, f->btnClose}) {
      SCOPED_TRACE(c->Name());
      TRect r = kwui::qt::Inspect(c).geometry;
      // A child's position is relative to its parent, so the parent's width and height are the
      // limits and its own position plays no part.
      TRect parent = kwui::qt::Inspect(c->Parent()).geometry;
      EXPECT_GE(r.left, 0);
      EXPECT_GE(r.top, 0);
      EXPECT_LE(r.right(), parent.width);
      EXPECT_LE(r.bottom(), parent.height);
    }
  }
}

TEST_F(FormTest, TheWindowCarriesTheProgramsIcon) {
  TfrmMain* f = Create();
  std::vector<int> sizes = kwui::qt::Inspect(f).iconSizes;
  // Each of these sizes must be among the icon's; further sizes would not be an error.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end());
  }
}

TEST_F(FormTest, TheBusyCursorShowsWhileTheStoreIsLocked) {
  TfrmMain* f = Create();
  // What the cursor is at the moment the store takes its lock, and after the click.
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused write" : "write");
    kwfstest::FaultyFileSystem watching;
    std::vector<bool> busyAtLock;
    // Called from inside the store's file operations, which is the one moment when the cursor can
    // be observed while the click is still running. The arguments not needed here are left
    // unnamed.
    watching.onCall = [&](int, const std::string& kind, const std::string&) {
      if (kind == "Lock") busyAtLock.push_back(kwui::qt::BusyCursorShown());
    };
    if (refused) watching.Refuse("Rename", std::errc::no_space_on_device);
    errors_.clear();
    {
      kwbase::ScopedOverride<kwfs::FileSystem> use(watching);
      EXPECT_FALSE(kwui::qt::BusyCursorShown());
      Click(f->btnSetProvider_Yahoo);
    }
    // Without a recorded lock the loop below would have nothing to check and would pass, so an
    // empty list has to fail first.
    ASSERT_FALSE(busyAtLock.empty());
    for (bool busy : busyAtLock) EXPECT_TRUE(busy);
    // Checked for the refused write as well: the cursor must return to normal even when the
    // registration ends with an error.
    EXPECT_FALSE(kwui::qt::BusyCursorShown());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(errors_.size(), refused ? 1u : 0u);
  }
}

TEST_F(FormTest, AFailedRegistrationSaysWhyAndWhatToDo) {
  struct Row {
    const char* what;
    LANGID language;
    const char* storeText;               // the store file's content ("" leaves the store as it is)
    bool lockHeld;                       // another process holds the store's lock
    std::vector<std::string> reasonHas;  // pieces of the second line (FILE: the store file)
  };
  const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
  const Row rows[] = {
      // The reader keeps a line it does not take and goes on; a file without the editor's header
      // is refused as a whole.
      {"corrupt store",
       1042,
       "REGEDIT\r\n\r\n[HKEY_CURRENT_USER]\r\n",
       false,
       {"저장소 파일 FILE의 1번째 줄을 읽을 수 없습니다.", "옮긴 뒤 다시 시도하세요."}},
      {"corrupt store, English",
       1033,
       "REGEDIT\r\n\r\n[HKEY_CURRENT_USER]\r\n",
       false,
       {"Line 1 of the store file FILE cannot be read.", "then try again."}},
      {"store locked by another process",
       1042,
       "",
       true,
       {"다른 프로그램이 저장소 폴더 ", "잠시 후 다시 시도하세요."}},
  };
  // A short wait makes the row with the held lock fail quickly. The setting is not tied to the
  // fixture, so the old value is kept and put back at the end of the test.
  std::chrono::milliseconds savedWait = kwreg::SetLockWait(std::chrono::milliseconds(20));
  const std::string file = dir_ + "/HKEY_CURRENT_USER.reg";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    gLanguage = row.language;
    app_.DestroyForms();
    // The window is created before the store file is spoiled or locked, so the trouble is first
    // met by the click.
    TfrmMain* f = Create();
    errors_.clear();
    if (*row.storeText != '\0') {
      // The stream is a temporary and closes at the end of the statement, so the text is in the
      // file before the click reads it.
      std::ofstream(file, std::ios::binary) << row.storeText;
    }
    int lock = -1;
    if (row.lockHeld) {
      // A lock on its own open of the folder conflicts with the store's as another process's.
      lock = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
      ASSERT_GE(lock, 0);
      ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    }
    Click(f->btnSetProvider_Google);
    // Closing the descriptor also gives up the lock, because no other descriptor shares this open
    // of the folder.
    if (lock >= 0) ::close(lock);
    ASSERT_EQ(errors_.size(), 1u);
    const std::string& shown = errors_[0];
    std::size_t lineEnd = shown.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << shown;
    // The display has two parts: the first line says what failed, the rest says why and what to
    // do. The pieces are looked for only in the second part.
    std::string reason = shown.substr(lineEnd + 1);
    // A copy, because the placeholder FILE is replaced in it by the path of this run's store file,
    // which is not known when the table is written.
    for (std::string piece : row.reasonHas) {
      std::size_t at = piece.find("FILE");
      if (at != std::string::npos) piece.replace(at, 4, file);
      EXPECT_NE(reason.find(piece), std::string::npos) << reason;
    }
    if (!row.lockHeld) {
      // A failed registration without an exception: 등록에러, and the display says why.
      EXPECT_EQ(shown.substr(0, lineEnd), "등록에러");
      EXPECT_EQ(f->lblMsg->Caption(), "등록에러");
      EXPECT_TRUE(f->lblMsg->Visible());
    }
    std::error_code ec;
    // Removes the spoiled file so that the next row meets its own fault and not this one.
    fs::remove(file, ec);
  }
  kwreg::SetLockWait(savedWait);
}

}  // namespace
