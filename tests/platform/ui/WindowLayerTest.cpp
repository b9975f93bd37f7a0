// The neutral window layer with a recording back end and with none: ownership, fonts, layout
// through the controls, events and their errors, closing, the timer, handles and the screen;
// the keyboard order, Escape, the first focus, accessible names, the minimum size and the busy
// cursor.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "FakeBackend.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SkinCtrls.h"
#include "platform/ui/SkinManager.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/ScopedApplication.h"

namespace {

using kwtest::ScopedApplication;

// Checks the window layer's own rules by acting on controls and reading what reached the fake
// peers. A test installs the fake back end, builds a form, and then either calls the controls or
// plays the user through a peer's sink. The cast here is unchecked, so it may be used only on
// controls created while the fake is installed. Tests about ownership, font arithmetic and class
// relations do without it. Where closing or error display matters, a ScopedApplication supplies
// the global Application.
kwtest::FakePeer* PeerOf(const TControl* c) { return static_cast<kwtest::FakePeer*>(c->Peer()); }

TEST(WindowLayer, OwnerDeletesItsComponentsLastFirst) {
  std::vector<std::string> order;
  struct Probe : TComponent {
    Probe(TComponent* o, std::string n, std::vector<std::string>& log) : TComponent(o), log_(log) {
      SetName(n);
    }
    // The name is still readable here because the TComponent part is destroyed only after this
    // body. The log is held by reference and so must outlive the owner, which is why the owner
    // sits in an inner block.
    ~Probe() override { log_.push_back(Name()); }
    std::vector<std::string>& log_;
  };
  {
    TComponent owner(nullptr);
    new Probe(&owner, "first", order);
    auto* second = new Probe(&owner, "second", order);
    new Probe(&owner, "third", order);
    EXPECT_EQ(owner.FindComponent("second"), second);
    EXPECT_EQ(owner.FindComponent("Second"), nullptr);
    delete second;  // leaves the list on its own
    EXPECT_EQ(owner.ComponentCount(), 2);
  }
  // The hand-deleted component comes first. The owner then deletes the remaining two in reverse
  // order of creation, and does not touch the second one again.
  EXPECT_EQ(order, (std::vector<std::string>{"second", "third", "first"}));
}

TEST(WindowLayer, FontSizeAndHeightConvertAt96Dpi) {
  struct Row {
    int points;
    int height;
  };
  // The height is minus points times 96 / 72, rounded to the nearest pixel: 8 points give 10.67,
  // so -11, and 10 give 13.33, so -13. The rows also check that rounding back returns the same
  // points, as 13 pixels are 9.75 points and read as 10.
  for (Row row : {Row{8, -11}, Row{9, -12}, Row{10, -13}, Row{12, -16}, Row{1, -1}}) {
    SCOPED_TRACE(row.points);
    TFont f;
    f.SetSize(row.points);
    EXPECT_EQ(f.Height(), row.height);
    EXPECT_EQ(f.Size(), row.points);
  }
}

TEST(WindowLayer, ChildrenFollowTheParentFontUntilTheirOwnChanges) {
  kwtest::ScopedFakeBackend fake;
  TForm form(nullptr);
  form.Font()->SetName("맑은 고딕");
  form.Font()->SetHeight(-12);
  auto* panel = new TsPanel(&form);
  panel->SetParent(&form);
  auto* follows = new TLabel(&form);
  follows->SetParent(panel);
  auto* own = new TLabel(&form);
  own->SetParent(panel);
  // Changing one property ends the following for the whole font. The label keeps the height of -12
  // it had at this moment, so the form's later -15 reaches only the other label.
  own->Font()->SetName("Tahoma");
  EXPECT_EQ(follows->Font()->Name(), "맑은 고딕");
  EXPECT_EQ(follows->Font()->Height(), -12);
  EXPECT_EQ(PeerOf(follows)->font.name, "맑은 고딕");
  form.Font()->SetHeight(-15);
  EXPECT_TRUE(follows->ParentFont());
  EXPECT_EQ(follows->Font()->Height(), -15);
  EXPECT_FALSE(own->ParentFont());
  EXPECT_EQ(own->Font()->Name(), "Tahoma");
  EXPECT_EQ(own->Font()->Height(), -12);  // what it had when it stopped following
}

TEST(WindowLayer, FormResizeMovesAnchoredAndAlignedChildren) {
  kwtest::ScopedFakeBackend fake;
  TForm form(nullptr);
  form.SetClientSize(329, 229);
  auto* panel = new TsPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 329, 229);
  panel->SetAlign(alClient);
  auto* close = new TsButton(&form);
  close->SetParent(panel);
  close->SetBounds(256, 198, 60, 25);
  // Anchored right and bottom, the button moves with the panel's growth of 171 and 71, from 256,
  // 198 to 427, 269. The panel itself grows because it is aligned to fill the form, so the resize
  // passes through two levels.
  close->SetAnchors(akRight | akBottom);
  auto* top = new TsPanel(&form);
  top->SetParent(panel);
  top->SetBounds(9, 9, 311, 182);
  top->SetAlign(alTop);
  // The width follows the panel while the height of 182 stays. The space left at each side is 9,
  // of which the margin is 8, so a panel 500 wide leaves 500 - 18 = 482.
  top->SetAlignWithMargins(true);
  top->SetMargins({8, 8, 8, 8});
  EXPECT_EQ(top->BoundsRect(), (TRect{9, 9, 311, 182}));

  // The user drags the window larger, as a back end reports it.
  PeerOf(&form)->sink->PeerClientResized(500, 300);
  EXPECT_EQ(form.ClientWidth(), 500);
  EXPECT_EQ(panel->BoundsRect(), (TRect{0, 0, 500, 300}));
  EXPECT_EQ(close->BoundsRect(), (TRect{427, 269, 60, 25}));
  EXPECT_EQ(PeerOf(close)->bounds, (TRect{427, 269, 60, 25}));
  EXPECT_EQ(top->BoundsRect(), (TRect{9, 9, 482, 182}));
}

TEST(WindowLayer, AutoSizedLabelsTakeTheirTextsSize) {
  kwtest::ScopedFakeBackend fake;
  TForm form(nullptr);
  form.SetClientSize(200, 200);
  auto* line = new TLabel(&form);
  line->SetParent(&form);
  line->SetBounds(10, 20, 42, 15);
  line->SetCaption("abcdefgh");  // 8 bytes
  // Setting the caption replaces the 42 x 15 given before with the measured 8 * 6 by 14, and the
  // top left corner stays.
  EXPECT_EQ(line->BoundsRect(), (TRect{10, 20, 48, 14}));
  auto* wrapped = new TLabel(&form);
  wrapped->SetParent(&form);
  wrapped->SetBounds(0, 0, 60, 100);
  wrapped->SetWordWrap(true);
  wrapped->SetCaption(std::string(25, 'x'));  // 10 per line: 3 lines
  // With word wrap the width is the fixed side and only the height follows the text, here
  // shrinking from 100 to 3 * 14.
  EXPECT_EQ(wrapped->BoundsRect(), (TRect{0, 0, 60, 42}));
  auto* fixed = new TLabel(&form);
  fixed->SetParent(&form);
  fixed->SetAutoSize(false);
  fixed->SetBounds(0, 0, 5, 5);
  fixed->SetCaption("long text");
  EXPECT_EQ(fixed->BoundsRect(), (TRect{0, 0, 5, 5}));
}

TEST(WindowLayer, ErrorsOfUserActionsReachTheExceptionDisplay) {
  ScopedApplication scope;
  kwtest::ScopedFakeBackend fake;
  Application->SetTitle("App");
  TForm form(nullptr);
  form.Show();
  auto* button = new TsButton(&form);
  button->SetParent(&form);
  button->OnClick = [](TObject*) { throw Exception("refused"); };
  // Without an OnException handler the standard display shows a box titled with the title.
  EXPECT_NO_THROW(button->UserClick());
  ASSERT_EQ(fake.backend.boxes.size(), 1u);
  EXPECT_EQ(fake.backend.boxes[0], (std::pair<std::string, std::string>{"App", "refused"}));

  std::vector<std::string> seen;
  std::vector<TObject*> senders;
  Application->OnException = [&](TObject* sender, const Exception& e) {
    seen.push_back(e.Message());
    senders.push_back(sender);
  };
  button->UserClick();
  // Exceptions of other types are caught too, but reach OnException as an Exception with an empty
  // message. That is why the list below holds "refused" followed by two empty strings.
  button->OnClick = [](TObject*) { throw std::runtime_error("not ours"); };
  button->UserClick();
  button->OnClick = [](TObject*) { throw 7; };
  button->UserClick();
  EXPECT_EQ(seen, (std::vector<std::string>{"refused", "", ""}));
  EXPECT_EQ(senders, (std::vector<TObject*>{button, button, button}));
  // The count is still the one box from before the handler was set: OnException replaces the
  // standard box, it does not add to it.
  EXPECT_EQ(fake.backend.boxes.size(), 1u);

  // A direct call of Click passes the error to the caller, as on the platform.
  EXPECT_THROW(button->Click(), int);
}

TEST(WindowLayer, HiddenOrDisabledControlsTakeNoClick) {
  kwtest::ScopedFakeBackend fake;
  TForm form(nullptr);
  form.Show();
  auto* panel = new TsPanel(&form);
  panel->SetParent(&form);
  auto* button = new TsSpeedButton(&form);
  button->SetParent(panel);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  button->UserClick();
  button->SetEnabled(false);
  button->UserClick();
  button->SetEnabled(true);
  // The button itself stays visible and enabled; a hidden parent is enough to refuse the click. Of
  // the four attempts the first and the last count, the last one coming through the peer's sink.
  panel->Hide();
  button->UserClick();
  panel->Show();
  PeerOf(button)->sink->PeerClicked();
  EXPECT_EQ(clicks, 2);
}

TEST(WindowLayer, ClosingTheMainFormEndsTheApplicationUnlessRefused) {
  struct Row {
    const char* what;
    TCloseAction action;
    bool terminated;
  };
  for (Row row :
       {Row{"default", caHide, true}, Row{"refused", caNone, false}, Row{"free", caFree, true}}) {
    SCOPED_TRACE(row.what);
    ScopedApplication scope;
    kwtest::ScopedFakeBackend fake;
    TForm* form = nullptr;
    Application->CreateForm(form);
    int closes = 0;
    // The action arrives as caHide and the handler may overwrite it. Only caNone keeps the
    // application running. With caFree the application ends, but the main form is not deleted on
    // the spot, as the MainForm check shows.
    form->OnClose = [&](TObject* sender, TCloseAction& action) {
      EXPECT_EQ(sender, form);
      EXPECT_EQ(action, caHide);
      action = row.action;
      ++closes;
    };
    // The close box, as the back end reports it.
    PeerOf(form)->sink->PeerCloseRequested();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Application->Terminated(), row.terminated);
    // The back end's loop has to be told to quit as well, once for a termination and not at all
    // for a refusal.
    EXPECT_EQ(fake.backend.quits, row.terminated ? 1 : 0);
    EXPECT_EQ(Application->MainForm(), form);  // the main form stays until the application goes
  }
}

TEST(WindowLayer, ASecondFormClosedWithFreeGoesAtTheNextPump) {
  ScopedApplication scope;
  kwtest::ScopedFakeBackend fake;
  TForm* main = nullptr;
  TForm* other = nullptr;
  Application->CreateForm(main);
  Application->CreateForm(other);
  int destroyed = 0;
  other->OnDestroy = [&](TObject*) { ++destroyed; };
  other->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
  other->Show();
  // The form is hidden at once but deleted only by the next ProcessMessages. Deleting it here
  // would destroy the object while its own Close is still running. After the pump the pointer must
  // not be used.
  other->Close();
  EXPECT_FALSE(other->Visible());
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(destroyed, 0);
  Application->ProcessMessages();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Application->ComponentCount(), 1);
}

TEST(WindowLayer, CreateAndDestroyEventsRunOnceAndTheirErrorsAreShown) {
  ScopedApplication scope;
  std::vector<std::string> seen;
  // Set before CreateForm, because the OnCreate error is raised and reported during that call.
  Application->OnException = [&](TObject*, const Exception& e) { seen.push_back(e.Message()); };
  struct Failing : TForm {
    explicit Failing(TComponent* o) : TForm(o) {
      // Assigning the handler in the constructor is early enough, since CreateForm runs OnCreate
      // once the form is built. Its error is shown and does not undo the creation.
      OnCreate = [](TObject*) { throw Exception("create"); };
      OnDestroy = [this](TObject*) {
        ++destroys;
        throw Exception("destroy");
      };
    }
    int destroys = 0;
  };
  Failing* form = nullptr;
  Application->CreateForm(form);
  EXPECT_EQ(Application->MainForm(), form);  // the window still comes up
  form->DoDestroy();
  // The second call must do nothing: the handler would otherwise count again and report a second
  // "destroy".
  form->DoDestroy();
  EXPECT_EQ(form->destroys, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"create", "destroy"}));
}

TEST(WindowLayer, ScreenCentredFormIsPlacedWhenFirstShown) {
  kwtest::ScopedFakeBackend fake;
  TForm form(nullptr);
  form.SetClientSize(329, 229);
  form.SetPosition(poScreenCenter);
  form.Show();
  // The fake frame adds 10 x 30 to the client; the screen is 1024 x 768.
  EXPECT_EQ(form.Left(), (1024 - 339) / 2);
  EXPECT_EQ(form.Top(), (768 - 259) / 2);
  EXPECT_EQ(form.Width(), 339);
  EXPECT_EQ(form.Height(), 259);
  EXPECT_TRUE(PeerOf(&form)->visible);
}

TEST(WindowLayer, CentringKeepsTheTitleBarOnAScreenSmallerThanTheWindow) {
  struct Row {
    TSize screen;
    int left, top;
  };
  // The fake frame is 339 x 259.
  const Row rows[] = {
      {{1024, 768}, 342, 254}, {{300, 768}, 0, 254}, {{1024, 200}, 342, 0}, {{320, 240}, 0, 0}};
  // Each axis is limited to zero on its own. On a screen 300 wide the plain formula gives -19,
  // which would push the left edge off the screen, so left becomes 0 while top stays 254.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.screen.width) + " x " + std::to_string(row.screen.height));
    kwtest::ScopedFakeBackend fake;
    fake.backend.screen = row.screen;
    TForm form(nullptr);
    form.SetClientSize(329, 229);
    form.SetPosition(poScreenCenter);
    form.Show();
    EXPECT_EQ(form.Left(), row.left);
    EXPECT_EQ(form.Top(), row.top);
  }
}

TEST(WindowLayer, MinimumClientSizeHoldsForTheProgramAndReachesTheWindow) {
  kwtest::ScopedFakeBackend fake;
  TForm form(nullptr);
  form.SetClientSize(200, 150);
  // The minimum acts on the present size too, and on width and height separately: asking for 400 x
  // 100 later gives 400 x 229.
  form.SetMinClientSize(329, 229);
  EXPECT_EQ(PeerOf(&form)->minClient, (TSize{329, 229}));
  EXPECT_EQ(form.ClientWidth(), 329);  // raised when the minimum came
  EXPECT_EQ(form.ClientHeight(), 229);
  struct Row {
    int width, height, wantWidth, wantHeight;
  };
  for (Row row : {Row{100, 100, 329, 229}, Row{400, 100, 400, 229}, Row{500, 300, 500, 300}}) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
    form.SetClientSize(row.width, row.height);
    EXPECT_EQ(form.ClientWidth(), row.wantWidth);
    EXPECT_EQ(form.ClientHeight(), row.wantHeight);
  }
}

TEST(WindowLayer, AccessibleNamesDropLayoutSpaces) {
  struct Row {
    const char* caption;
    const char* name;
  };
  const Row rows[] = {
      {"구  글", "구글"},
      {"  빙  ", "빙"},
      {"네이버", "네이버"},
      {"Made by KW - quorvel.kr", "Made by KW - quorvel.kr"},
      {"first line\r\n\r\nsecond  line", "first line secondline"},
      {"a\nb", "a b"},
      {"\t tab\t", "tab"},
      {"", ""},
      {"   ", ""},
  };
  // The rows show three rules. A run of two or more spaces vanishes, while a single space stays.
  // Line breaks, however many in a row, become one space. White space at both ends goes. So
  // "second  line" turns into "secondline", but "first line" keeps its gap.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    EXPECT_EQ(kwui::AccessibleCaption(row.caption), row.name);
  }
  // A control hands its name to its peer as its caption changes, until a name of its own is set.
  kwtest::ScopedFakeBackend fake;
  TForm form(nullptr);
  auto* button = new TsSpeedButton(&form);
  button->SetCaption("다  음");
  EXPECT_EQ(PeerOf(button)->access.name, "다음");
  // From here on the name set by hand wins, so the next caption change leaves the peer's name
  // alone.
  button->SetAccessibleName("Daum");
  button->SetCaption("야  후");
  EXPECT_EQ(PeerOf(button)->access.name, "Daum");
  auto* link = new TLabel(&form);
  link->SetAccessibleRole(kwui::AccessibleRole::kLink);
  link->SetAccessibleDescription("https://quorvel.kr");
  EXPECT_EQ(PeerOf(link)->access.role, kwui::AccessibleRole::kLink);
  EXPECT_EQ(PeerOf(link)->access.description, "https://quorvel.kr");
}

// A form like the program's: a column of speed buttons and a link inside nested panels, then a
// link and a button at the bottom, with a hidden memo and a passive label in between.
struct NestedForm {
  // The form owns all the controls below and deletes them with itself; the pointers are only for
  // the tests to reach them. A test that looks at peers must install the fake back end before
  // building this struct.
  TForm form{nullptr};
  TsPanel* outer;
  TsPanel* column;
  TsSpeedButton* first;
  TsSpeedButton* second;
  TMemo* memo;
  TsPanel* side;
  TLabel* text;
  TLabel* help;
  TLabel* home;
  TsButton* close;
  NestedForm() {
    outer = new TsPanel(&form);
    outer->SetParent(&form);
    column = new TsPanel(&form);
    column->SetParent(outer);
    first = new TsSpeedButton(&form);
    first->SetParent(column);
    first->SetTabStop(true);
    second = new TsSpeedButton(&form);
    second->SetParent(column);
    second->SetTabStop(true);
    memo = new TMemo(&form);
    memo->SetParent(outer);
    memo->SetVisible(false);
    memo->SetTabStop(false);
    side = new TsPanel(&form);
    side->SetParent(outer);
    text = new TLabel(&form);
    text->SetParent(side);
    help = new TLabel(&form);
    help->SetParent(side);
    help->SetTabStop(true);
    close = new TsButton(&form);
    close->SetParent(&form);
    home = new TLabel(&form);
    home->SetParent(&form);
    home->SetTabStop(true);
    // The form's own children are then outer, home and close, at 0, 1 and 2. Tab orders count
    // among the children of one parent, so this does not disturb the order inside the panels.
    home->SetTabOrder(1);  // before close, which was made first
  }
};

TEST(WindowLayer, KeyboardOrderWalksNestedTabOrdersDepthFirst) {
  kwtest::ScopedFakeBackend fake;
  NestedForm n;
  // The walk enters outer first, takes both buttons in column, passes the memo, then finds help in
  // side, and only then goes on to home and close. Panels are not stops themselves but their
  // children are visited. The memo and the plain text label drop out.
  const std::vector<TControl*> want = {n.first, n.second, n.help, n.home, n.close};
  EXPECT_EQ(n.form.KeyboardOrder(), want);
  std::vector<kwtest::FakePeer*> chain;
  for (TControl* c : want) chain.push_back(PeerOf(c));
  EXPECT_EQ(PeerOf(&n.form)->focusChain, chain);
  // Reordering inside a panel reorders the whole window's chain.
  n.second->SetTabOrder(0);
  EXPECT_EQ(n.form.KeyboardOrder(),
            (std::vector<TControl*>{n.second, n.first, n.help, n.home, n.close}));
  EXPECT_EQ(PeerOf(&n.form)->focusChain.front(), PeerOf(n.second));
  // A control that leaves the window leaves the chain.
  n.help->SetParent(nullptr);
  EXPECT_EQ(PeerOf(&n.form)->focusChain.size(), 4u);
}

TEST(WindowLayer, FirstShowFocusesTheActiveControlOrTheFirstStop) {
  struct Row {
    const char* what;
    bool active;      // ActiveControl set to the second button
    bool firstShown;  // the first button visible
  };
  const Row rows[] = {{"first stop", false, true},
                      {"active control", true, true},
                      {"a hidden first stop is passed over", false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    kwtest::ScopedFakeBackend fake;
    NestedForm n;
    if (row.active) n.form.SetActiveControl(n.second);
    n.first->SetVisible(row.firstShown);
    n.form.Show();
    // The second button gets the focus either because it was chosen as active or because the first
    // is hidden and the search moves on.
    bool secondWanted = row.active || !row.firstShown;
    EXPECT_EQ(PeerOf(n.first)->focusCalls, secondWanted ? 0 : 1);
    EXPECT_EQ(PeerOf(n.second)->focusCalls, secondWanted ? 1 : 0);
    n.form.Hide();
    n.form.Show();  // only the first showing gives the focus
    EXPECT_EQ(PeerOf(n.first)->focusCalls + PeerOf(n.second)->focusCalls, 1);
  }
}

TEST(WindowLayer, EscapePressesTheCancelButton) {
  struct Row {
    const char* what;
    bool cancel, enabled;
    int clicks;
  };
  const Row rows[] = {{"cancel button", true, true, 1},
                      {"disabled cancel button", true, false, 0},
                      {"no cancel button", false, true, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    kwtest::ScopedFakeBackend fake;
    NestedForm n;
    int clicks = 0;
    n.close->OnClick = [&](TObject*) { ++clicks; };
    n.close->SetCancel(row.cancel);
    n.close->SetEnabled(row.enabled);
    n.form.Show();
    // The key is reported to the form, which finds the cancel button itself; the focus plays no
    // part here. The button's enabled state still counts, so the disabled one gets no click.
    PeerOf(&n.form)->sink->PeerCancelPressed();
    EXPECT_EQ(clicks, row.clicks);
  }
}

TEST(WindowLayer, BusyCursorLastsItsScopeEvenWhenLeftByAnError) {
  kwtest::ScopedFakeBackend fake;
  EXPECT_EQ(Screen->Cursor(), crDefault);
  try {
    kwui::ScopedBusyCursor busy;
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    {
      kwui::ScopedBusyCursor nested;  // still busy; nothing new reaches the back end
    }
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    throw std::runtime_error("the store refused");
  } catch (const std::runtime_error&) {}
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // Only the outermost scope talks to the back end, so the nested one adds no entries. The closing
  // false comes from the destructor as the exception unwinds the stack.
  EXPECT_EQ(fake.backend.busy, (std::vector<bool>{true, false}));
}

TEST(WindowLayer, ShowErrorGoesWhereARaisedErrorGoes) {
  kwtest::ScopedFakeBackend fake;
  ScopedApplication scoped;
  scoped.app().SetTitle("T");
  scoped.app().ShowError(nullptr, Exception("first\nsecond"));
  ASSERT_EQ(fake.backend.boxes.size(), 1u);
  EXPECT_EQ(fake.backend.boxes[0], (std::pair<std::string, std::string>{"T", "first\nsecond"}));
  std::vector<std::string> seen;
  scoped.app().OnException = [&](TObject*, const Exception& e) { seen.push_back(e.Message()); };
  scoped.app().ShowError(nullptr, Exception("again"));
  EXPECT_EQ(seen, (std::vector<std::string>{"again"}));
  EXPECT_EQ(fake.backend.boxes.size(), 1u);
}

TEST(WindowLayer, TimerRunsOnlyWhenEnabledWithIntervalAndHandler) {
  kwtest::ScopedFakeBackend fake;
  TTimer timer(nullptr);
  ASSERT_EQ(fake.backend.timers.size(), 1u);
  kwtest::FakeTimer* peer = fake.backend.timers[0];
  EXPECT_TRUE(timer.Enabled());
  EXPECT_FALSE(peer->running);  // no handler yet
  int fired = 0;
  // The timer is enabled from the start with an interval of 1000, so the handler was the last
  // condition missing and setting it starts the peer.
  timer.SetOnTimer([&](TObject*) { ++fired; });
  EXPECT_TRUE(peer->running);
  EXPECT_EQ(peer->interval, 1000);
  timer.SetEnabled(false);
  EXPECT_FALSE(peer->running);
  // Changing the interval of a disabled timer only stores it. The peer learns of 2000 when it is
  // next started.
  timer.SetInterval(2000);
  EXPECT_FALSE(peer->running);
  timer.SetEnabled(true);
  EXPECT_TRUE(peer->running);
  EXPECT_EQ(peer->interval, 2000);
  int starts = peer->starts;
  timer.SetEnabled(true);  // already enabled: the count does not start again
  EXPECT_EQ(peer->starts, starts);
  peer->sink->PeerTimer();
  EXPECT_EQ(fired, 1);
  timer.SetEnabled(false);
  timer.Fire();  // an event that arrives after disabling does nothing
  EXPECT_EQ(fired, 1);
  // Zero means no ticking at all: even enabled and with a handler, the timer leaves its peer
  // stopped.
  timer.SetInterval(0);
  timer.SetEnabled(true);
  EXPECT_FALSE(peer->running);
}

TEST(WindowLayer, TabOrderFollowsCreationAndCanBeChanged) {
  kwtest::ScopedFakeBackend fake;
  TForm form(nullptr);
  auto* a = new TsPanel(&form);
  a->SetParent(&form);
  auto* b = new TsButton(&form);
  b->SetParent(&form);
  auto* c = new TsButton(&form);
  c->SetParent(&form);
  EXPECT_EQ(a->TabOrder(), 0);
  EXPECT_EQ(b->TabOrder(), 1);
  EXPECT_EQ(c->TabOrder(), 2);
  // Moving the last control to the front shifts the others back, giving c, a, b. The peers are
  // told of the new order as pairs, a after c and b after a. The panel holds a place in the order
  // although it is no tab stop.
  c->SetTabOrder(0);
  EXPECT_EQ(c->TabOrder(), 0);
  EXPECT_EQ(a->TabOrder(), 1);
  EXPECT_EQ(PeerOf(a)->tabAfter, PeerOf(c));
  EXPECT_EQ(PeerOf(b)->tabAfter, PeerOf(a));
  EXPECT_TRUE(b->TabStop());
  EXPECT_FALSE(a->TabStop());
}

TEST(WindowLayer, SkinManagerAppliesOnlyKnownSkins) {
  kwtest::ScopedFakeBackend fake;
  {
    TsSkinManager skins(nullptr);
    skins.SetSkinName("Unknown (internal)");
    EXPECT_FALSE(skins.SkinApplied());
    skins.SetSkinName("Known (internal)");
    EXPECT_TRUE(skins.SkinApplied());
    EXPECT_EQ(fake.backend.skin, "Known (internal)");
    // Switching the manager off applies the empty name, which brings back the plain look but does
    // not count as an applied skin.
    skins.SetActive(false);
    EXPECT_FALSE(skins.SkinApplied());
    EXPECT_EQ(fake.backend.skin, "");
    // Putting the skin back on is needed for the last check: without it the name would be empty
    // already and the destructor's work would not show.
    skins.SetActive(true);
  }
  EXPECT_EQ(fake.backend.skin, "");  // taken off when the manager goes
}

TEST(WindowLayer, SkinnedLabelIsNoPlainLabel) {
  TForm form(nullptr);
  // Held as TObject pointers so that the casts are decided by the real type at run time. TsLabel
  // shares the base TCustomLabel with TLabel but does not derive from TLabel, so code looking for
  // TLabel passes it over.
  TObject* skinned = new TsLabel(&form);
  TObject* plain = new TLabel(&form);
  EXPECT_EQ(dynamic_cast<TLabel*>(skinned), nullptr);
  EXPECT_NE(dynamic_cast<TCustomLabel*>(skinned), nullptr);
  EXPECT_NE(dynamic_cast<TLabel*>(plain), nullptr);
}

}  // namespace
