// The neutral window layer with a recording back end and with none: ownership, fonts, layout
// through the controls, events and their errors, closing, the timer, handles and the screen.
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

kwtest::FakePeer* PeerOf(const TControl* c) { return static_cast<kwtest::FakePeer*>(c->Peer()); }

TEST(WindowLayer, WithoutBackEndThereIsNoWindowButPropertiesHold) {
  ScopedApplication scope;
  ASSERT_EQ(kwui::CurrentBackend(), nullptr);
  EXPECT_EQ(Screen->Width(), 0);
  EXPECT_EQ(Screen->Height(), 0);
  TForm* form = nullptr;
  Application->CreateForm(form);
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_EQ(form->Peer(), nullptr);
  form->SetCaption("title");
  form->SetClientSize(329, 229);
  EXPECT_EQ(form->Caption(), "title");
  EXPECT_EQ(form->Width(), 329);
  Application->ProcessMessages();
  Application->Run();  // returns: no back end, no loop
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(UpdateWindow(form->Handle()));
}

TEST(WindowLayer, UpdateWindowRefusesNullAndStaleHandles) {
  kwtest::ScopedFakeBackend fake;
  EXPECT_FALSE(UpdateWindow(nullptr));
  HWND stale = nullptr;
  {
    TForm form(nullptr);
    stale = form.Handle();
    EXPECT_TRUE(UpdateWindow(stale));
    EXPECT_EQ(PeerOf(&form)->repaints, 1);
  }
  EXPECT_FALSE(UpdateWindow(stale));
  int local = 0;
  EXPECT_FALSE(UpdateWindow(reinterpret_cast<HWND>(&local)));
}

TEST(WindowLayer, OwnerDeletesItsComponentsLastFirst) {
  std::vector<std::string> order;
  struct Probe : TComponent {
    Probe(TComponent* o, std::string n, std::vector<std::string>& log) : TComponent(o), log_(log) {
      SetName(n);
    }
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
  EXPECT_EQ(order, (std::vector<std::string>{"second", "third", "first"}));
}

TEST(WindowLayer, FontSizeAndHeightConvertAt96Dpi) {
  struct Row {
    int points;
    int height;
  };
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
  close->SetAnchors(akRight | akBottom);
  auto* top = new TsPanel(&form);
  top->SetParent(panel);
  top->SetBounds(9, 9, 311, 182);
  top->SetAlign(alTop);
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
  EXPECT_EQ(line->BoundsRect(), (TRect{10, 20, 48, 14}));
  auto* wrapped = new TLabel(&form);
  wrapped->SetParent(&form);
  wrapped->SetBounds(0, 0, 60, 100);
  wrapped->SetWordWrap(true);
  wrapped->SetCaption(std::string(25, 'x'));  // 10 per line: 3 lines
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
  button->OnClick = [](TObject*) { throw std::runtime_error("not ours"); };
  button->UserClick();
  button->OnClick = [](TObject*) { throw 7; };
  button->UserClick();
  EXPECT_EQ(seen, (std::vector<std::string>{"refused", "", ""}));
  EXPECT_EQ(senders, (std::vector<TObject*>{button, button, button}));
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
  Application->OnException = [&](TObject*, const Exception& e) { seen.push_back(e.Message()); };
  struct Failing : TForm {
    explicit Failing(TComponent* o) : TForm(o) {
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

TEST(WindowLayer, TimerRunsOnlyWhenEnabledWithIntervalAndHandler) {
  kwtest::ScopedFakeBackend fake;
  TTimer timer(nullptr);
  ASSERT_EQ(fake.backend.timers.size(), 1u);
  kwtest::FakeTimer* peer = fake.backend.timers[0];
  EXPECT_TRUE(timer.Enabled());
  EXPECT_FALSE(peer->running);  // no handler yet
  int fired = 0;
  timer.SetOnTimer([&](TObject*) { ++fired; });
  EXPECT_TRUE(peer->running);
  EXPECT_EQ(peer->interval, 1000);
  timer.SetEnabled(false);
  EXPECT_FALSE(peer->running);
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
    skins.SetActive(false);
    EXPECT_FALSE(skins.SkinApplied());
    EXPECT_EQ(fake.backend.skin, "");
    skins.SetActive(true);
  }
  EXPECT_EQ(fake.backend.skin, "");  // taken off when the manager goes
}

TEST(WindowLayer, SkinnedLabelIsNoPlainLabel) {
  TForm form(nullptr);
  TObject* skinned = new TsLabel(&form);
  TObject* plain = new TLabel(&form);
  EXPECT_EQ(dynamic_cast<TLabel*>(skinned), nullptr);
  EXPECT_NE(dynamic_cast<TCustomLabel*>(skinned), nullptr);
  EXPECT_NE(dynamic_cast<TLabel*>(plain), nullptr);
}

}  // namespace
