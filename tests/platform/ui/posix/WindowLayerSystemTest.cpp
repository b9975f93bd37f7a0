// The window layer where the system has no windows of its own to ask: without a back end the
// screen is 0 by 0, and UpdateWindow is the layer's, which knows only the layer's handles. (On
// Windows both are the system's.)
#include <gtest/gtest.h>

#include "../FakeBackend.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WindowHandle.h"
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

}  // namespace
