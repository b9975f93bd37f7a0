// TForm, TApplication and TScreen: window placement, closing, the message loop, exception
// display and the global Application and Screen.
#include "platform/ui/Forms.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "platform/base/Diagnostics.h"
#include "platform/base/Environment.h"
#include "platform/base/HostWindow.h"
#include "platform/ui/Backend.h"
#include "platform/ui/HostWindowService.h"
#include "platform/ui/ProgramPath.h"

namespace {

// Carries forms from first showing to deletion. Run shows the main form and enters the back end's
// loop; the back end reports resizing, painting and close requests through the Peer methods, which
// update the form's cached geometry or lead to Close. Close either terminates the application or
// hides the form and may queue it in toRelease_, which ReleasePending empties around the loop and
// after ProcessMessages. Each form's destructor reports to FormGone, so the application's pointers
// to it never outlive it.
TApplication gApplication;
TScreen gScreen;

bool ExitAfterFirstPaintAsked() {
  const std::optional<std::string> v = kwbase::GetEnv("KW_EXIT_AFTER_FIRST_PAINT");
  return v && !v->empty() && *v != "0";
}

}  // namespace

TApplication* Application = &gApplication;
TScreen* Screen = &gScreen;

// ---- TForm ----

TForm::TForm(TComponent* owner) : TWinControl(owner, kwui::PeerKind::kForm) {
  TControl::SetVisible(false);
  if (Peer()) Peer()->SetBorderIcons(borderIcons_);
}

TForm::~TForm() {
  // The destroy handler runs first, while the form's components still exist. FormGone comes last
  // and drops the pointers the application holds to this form.
  DoDestroy();
  DestroyComponents();
  Application->FormGone(this);
}

void TForm::SetClientSize(int width, int height) {
  // With a minimum of 300, a request for 200 gives 300; a negative request with no minimum gives
  // 0.
  clientWidth_ = std::max({width, minClient_.width, 0});
  clientHeight_ = std::max({height, minClient_.height, 0});
  SetBounds(Left(), Top(), clientWidth_, clientHeight_);
}

void TForm::SetMinClientSize(int width, int height) {
  minClient_ = TSize{std::max(width, 0), std::max(height, 0)};
  if (Peer()) Peer()->SetMinClientSize(minClient_);
  if (clientWidth_ < minClient_.width || clientHeight_ < minClient_.height)
    SetClientSize(clientWidth_, clientHeight_);
}

void TForm::SetIconResource(const std::string& resource) {
  icon_ = resource;
  if (Peer()) Peer()->SetIcon(resource);
}

int TForm::FrameLeft() const { return frameKnown_ ? frame_.left : Left(); }
int TForm::FrameTop() const { return frameKnown_ ? frame_.top : Top(); }
int TForm::FrameWidth() const { return frameKnown_ ? frame_.width : clientWidth_; }
int TForm::FrameHeight() const { return frameKnown_ ? frame_.height : clientHeight_; }

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  if (Peer()) Peer()->SetBorderIcons(icons);
}

void TForm::SetVisible(bool visible) {
  if (visible && !placed_) {
    // Set once and never cleared, so hiding and showing again neither recentres the form nor
    // resets its focus.
    placed_ = true;
    if (position_ == poScreenCenter) {
      if (Peer()) {
        frame_ = Peer()->Frame();
        // An empty frame counts as unknown, and the centring below then uses the client size.
        frameKnown_ = frame_.width > 0 && frame_.height > 0;
      }
      // The title bar stays on the screen even when the window does not fit.
      int left = std::max((Screen->Width() - FrameWidth()) / 2, 0);
      // A 600 high frame on a 1080 high screen gets top 240; a 1200 high one would get -60 and is
      // moved to 0.
      int top = std::max((Screen->Height() - FrameHeight()) / 2, 0);
      SetBounds(left, top, clientWidth_, clientHeight_);
    }
    TWinControl::SetVisible(visible);
    FocusFirst();
    return;
  }
  TWinControl::SetVisible(visible);
}

void TForm::FocusFirst() {
  TControl* first = activeControl_;
  // A control set explicitly is taken as it is; only this fallback search tests CanFocus.
  if (first == nullptr) {
    std::vector<TControl*> order = KeyboardOrder();
    auto it = std::find_if(order.begin(), order.end(), [](TControl* c) { return c->CanFocus(); });
    if (it != order.end()) first = *it;
  }
  if (first != nullptr) first->SetFocus();
}

TControl* TForm::CancelControl() {
  for (TControl* c : KeyboardOrder()) {
    if (c->IsCancel() && c->CanFocus()) return c;
  }
  return nullptr;
}

void TForm::PeerCancelPressed() {
  if (TControl* cancel = CancelControl()) cancel->UserClick();
}

void TForm::DoCreate() {
  if (OnCreate) kwui::DispatchEvent(this, [this] { OnCreate(this); });
}

void TForm::DoDestroy() {
  if (destroyed_) return;
  // Set before the handler runs, so a nested call, or the later one from ~TForm, does not run it
  // again.
  destroyed_ = true;
  if (OnDestroy) kwui::DispatchEvent(this, [this] { OnDestroy(this); });
}

void TForm::Close() {
  TCloseAction action = caHide;
  // The handler may change action through its reference. It is called without DispatchEvent so
  // that its exceptions reach Close's caller; PeerCloseRequested adds that wrapping for closes
  // from the window.
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  if (Application->MainForm() == this) {
    // The main form returns here, neither hidden nor queued, even when the handler chose caFree.
    Application->Terminate();
    return;
  }
  Hide();
  // Deletion is deferred because Close may have been called from one of the form's own handlers,
  // and that code still needs the object when Close returns.
  if (action == caFree) Application->ReleaseLater(this);
}

void TForm::PeerClientResized(int width, int height) {
  clientWidth_ = width < 0 ? 0 : width;
  clientHeight_ = height < 0 ? 0 : height;
  SetBoundsFromPeer(TRect{Left(), Top(), clientWidth_, clientHeight_});
}

void TForm::PeerFrameChanged(const TRect& frame) {
  frame_ = frame;
  frameKnown_ = true;
  // The position comes from the frame but the size stays the client's, so the base class bounds
  // keep describing the area children are laid out in.
  SetBoundsFromPeer(TRect{frame.left, frame.top, clientWidth_, clientHeight_});
}

void TForm::PeerCloseRequested() {
  kwui::DispatchEvent(this, [this] { Close(); });
}

void TForm::PeerPainted() {
  if (painted_) return;
  painted_ = true;
  if (Application->MainForm() == this && Application->ExitAfterFirstPaint())
    Application->Terminate();
}

// ---- TApplication ----

TApplication::TApplication()
    : TComponent(nullptr), exitAfterFirstPaint_(ExitAfterFirstPaintAsked()) {
  // The first application object (the global one) puts the window layer in front of the
  // library's host-window seam for the rest of the program.
  static const bool installed = [] {
    kwbase::HostWindow::TheSeam().Install(&kwui::WindowLayerHost());
    return true;
  }();
  (void)installed;
}

// Forms must go while mainForm_ and toRelease_ still exist, since ~TForm reaches them through
// FormGone.
TApplication::~TApplication() { DestroyForms(); }

void TApplication::Run() {
  ReleasePending();
  if (mainForm_ == nullptr || terminated_) return;
  mainForm_->Show();
  kwui::Backend* backend = kwui::CurrentBackend();
  // Tested a second time because Terminate may have been called during Show, for instance by
  // PeerPainted, and the loop must then not start.
  if (backend == nullptr || terminated_) return;
  backend->RunLoop();
  ReleasePending();
}

void TApplication::Terminate() {
  // The flag covers a Terminate that comes before the loop runs: Run tests it and returns.
  terminated_ = true;
  if (kwui::Backend* backend = kwui::CurrentBackend()) backend->QuitLoop();
}

void TApplication::ProcessMessages() {
  if (kwui::Backend* backend = kwui::CurrentBackend()) backend->ProcessMessages();
  ReleasePending();
}

std::string TApplication::ExeName() const { return kwui::ProgramPath(); }

void TApplication::HandleException(TObject* sender) {
  // A bare throw with no exception in flight would end the program, so this returns first. The
  // rethrow below serves to sort the exception by type.
  if (!std::current_exception()) return;
  try {
    throw;
  } catch (const Exception& error) {
    ShowError(sender, error);
  } catch (...) {
    ShowError(sender, Exception(""));
  }
}

void TApplication::ShowError(TObject* sender, const Exception& error) {
  if (!OnException) {
    ShowException(error);
    return;
  }
  try {
    OnException(sender, error);
  } catch (...) {
    // A failing handler is only reported; its own exception stops here, so HandleException can be
    // used from a catch block without raising anew from the handler.
    kwbase::Diagnose(title_ + ": the exception handler failed on: " + error.Message());
  }
}

void TApplication::SetDesktopFileName(const std::string& name) {
  if (kwui::Backend* backend = kwui::CurrentBackend()) backend->SetDesktopFileName(name);
}

void TApplication::ShowException(const Exception& error) {
  if (kwui::Backend* backend = kwui::CurrentBackend()) {
    backend->ShowMessageBox(title_, error.Message());
  } else {
    kwbase::Diagnose(title_ + ": " + error.Message());
  }
}

void TApplication::DestroyForms() {
  // The queue is dropped without deleting anything; the forms the application owns are deleted by
  // DestroyComponents.
  toRelease_.clear();
  DestroyComponents();
  mainForm_ = nullptr;
}

void TApplication::ReleaseLater(TForm* form) {
  if (std::find(toRelease_.begin(), toRelease_.end(), form) == toRelease_.end())
    toRelease_.push_back(form);
}

void TApplication::FormGone(TForm* form) {
  if (mainForm_ == form) mainForm_ = nullptr;
  // A form deleted by other means before its turn must leave the queue, or ReleasePending would
  // delete it again.
  toRelease_.erase(std::remove(toRelease_.begin(), toRelease_.end(), form), toRelease_.end());
}

void TApplication::ReleasePending() {
  while (!toRelease_.empty()) {
    TForm* form = toRelease_.back();
    // Removed before the delete because ~TForm edits this same vector through FormGone. Testing
    // for empty on each pass, instead of iterating, also copes with forms queued or removed by a
    // destroy handler.
    toRelease_.pop_back();
    delete form;
  }
}

// ---- TScreen ----

void TScreen::SetCursor(TCursor cursor) {
  if (cursor != crHourGlass) cursor = crDefault;
  // Compared after the reduction to two values, so asking for some other cursor while crDefault is
  // set makes no back-end call.
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (kwui::Backend* backend = kwui::CurrentBackend())
    backend->SetBusyCursor(cursor == crHourGlass);
}

int TScreen::Width() const {
  kwui::Backend* backend = kwui::CurrentBackend();
  return backend != nullptr ? backend->PrimaryScreenSize().width : kwbase::SystemScreenSize().width;
}

int TScreen::Height() const {
  kwui::Backend* backend = kwui::CurrentBackend();
  return backend != nullptr ? backend->PrimaryScreenSize().height
                            : kwbase::SystemScreenSize().height;
}
