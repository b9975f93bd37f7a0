// TForm, a top-level window; TApplication and the global Application, which create the forms,
// run the message loop and show errors; TScreen and the global Screen, the primary screen.
//
//   int main() {
//     TUiBackend ui;
//     Application->Initialize();
//     Application->SetMainFormOnTaskBar(true);
//     Application->SetTitle("Quorvel");
//     Application->CreateForm(frmMain);   // constructs TfrmMain, runs its OnCreate
//     Application->Run();                 // until the main form closes
//   }
//
// A form's Left and Top are the screen position of its frame, Width and Height the frame's size
// (the client size while the form has no frame or no back end), ClientWidth and ClientHeight
// the client area that its children are laid out in. Forms are created invisible.
// Keyboard: showing a form the first time gives the focus to its ActiveControl, or else to the
// first control of its keyboard order (Controls.h); Escape presses the form's cancel control
// (a control whose IsCancel is true, the first in keyboard order that can take a click), and
// does nothing without one.
// The first form made with CreateForm becomes the main form; closing the main form ends the
// application (Terminate), and the application deletes its forms before the back end goes.
// The first application object made (the global one) installs the window layer's answers to the
// library's host-window service (platform/base/HostWindow.h): the main form, the screen, the
// message pump and repainting reach the library through it.
// Errors: handlers of user actions and of a form's create and destroy events never raise into
// the toolkit; what they raise reaches HandleException, which calls OnException when set and
// otherwise ShowException: a message box titled with the application's title holding the
// error's message (on standard error when there is no back end). An exception of another kind
// than Exception is shown as an Exception with an empty message.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/ui/Controls.h"

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  int ClientWidth() const override { return clientWidth_; }
  int ClientHeight() const override { return clientHeight_; }
  void SetClientWidth(int width) { SetClientSize(width, clientHeight_); }
  void SetClientHeight(int height) { SetClientSize(clientWidth_, height); }
  void SetClientSize(int width, int height);
  // The frame's size (these hide TControl's, which for a form would be the client size).
  int Width() const { return FrameWidth(); }
  int Height() const { return FrameHeight(); }
  // The frame on the screen (see above).
  int FrameLeft() const;
  int FrameTop() const;
  int FrameWidth() const;
  int FrameHeight() const;

  // The smallest client size the user can give the window (0 by 0, the default: none). A
  // client size set below it is raised to it.
  int MinClientWidth() const { return minClient_.width; }
  int MinClientHeight() const { return minClient_.height; }
  void SetMinClientSize(int width, int height);

  // The control that gets the focus when the form is first shown (null: the first of the
  // keyboard order).
  TControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TControl* control) { activeControl_ = control; }

  // The title-bar and task-bar icon: an image resource's name ("" the toolkit's own), each size
  // of it that the program carries (see ControlPeer::SetIcon).
  const std::string& IconResource() const { return icon_; }
  void SetIconResource(const std::string& resource);

  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  // Showing a form that has never been shown places it first (poScreenCenter: centred on the
  // primary screen, but never with its left or top edge off the screen: a window larger than
  // the screen goes to its left or top edge), then gives the focus as said above.
  void SetVisible(bool visible) override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;

  // Runs OnCreate; what it raises goes to Application->HandleException and no further.
  void DoCreate();
  // Runs OnDestroy once (later calls do nothing); errors as DoCreate. A form class whose destroy
  // handler uses its own members calls it first thing in its destructor; ~TForm calls it for
  // the rest.
  void DoDestroy();
  // Closes the form: OnClose runs with the action caHide; caNone keeps the form open. Otherwise
  // the form hides, and when it is the application's main form the application terminates;
  // caFree also deletes a form that is not the main form at the next pass of the message loop.
  // What OnClose raises passes to the caller.
  void Close();

 protected:
  void PeerClientResized(int width, int height) override;
  void PeerFrameChanged(const TRect& frame) override;
  void PeerCloseRequested() override;
  void PeerPainted() override;
  void PeerCancelPressed() override;

 private:
  TControl* CancelControl();
  void FocusFirst();

  TSize minClient_;
  TControl* activeControl_ = nullptr;
  std::string icon_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  TRect frame_;
  bool frameKnown_ = false;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = poDesigned;
  bool placed_ = false;
  bool destroyed_ = false;
  bool painted_ = false;
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  void Initialize() {}
  bool MainFormOnTaskBar() const { return mainFormOnTaskBar_; }
  void SetMainFormOnTaskBar(bool on) { mainFormOnTaskBar_ = on; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  // Makes a form owned by the application, stores it in reference, runs its create event, and
  // makes it the main form when there is none yet.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    form->DoCreate();
    if (mainForm_ == nullptr) mainForm_ = form;
  }

  TForm* MainForm() const { return mainForm_; }
  // The application's window: the main form's handle, or null without one.
  HWND Handle() const { return mainForm_ != nullptr ? mainForm_->Handle() : nullptr; }

  // Shows the main form and runs the message loop until Terminate. Returns at once when there is
  // no main form, when Terminate came first, or when there is no back end.
  void Run();
  // Ends the message loop (now, or at once when it starts later).
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles every pending message (nothing without a back end).
  void ProcessMessages();

  // The full path of the running program ("" when it cannot be found).
  std::string ExeName() const;

  // Call inside a catch block only: hands the exception being handled to OnException, or to
  // ShowException when OnException is not set.
  void HandleException(TObject* sender);
  // The standard exception display (see above).
  void ShowException(const Exception& error);
  // Shows error as HandleException does for a raised one: OnException when set, else
  // ShowException. For errors the program finds without raising them.
  void ShowError(TObject* sender, const Exception& error);

  // The program's desktop entry name (see Backend::SetDesktopFileName); set before any form
  // shows.
  void SetDesktopFileName(const std::string& name);
  std::function<void(TObject* sender, const Exception& error)> OnException;

  // Deletes every form the application owns (TUiBackend does this before the toolkit goes).
  void DestroyForms();
  // A form made with caFree, to delete at the next pass of the message loop.
  void ReleaseLater(TForm* form);
  // A form is going away: forget it as the main form.
  void FormGone(TForm* form);

  // KW_EXIT_AFTER_FIRST_PAINT set to a non-empty value other than "0" makes the application
  // terminate once its main form has painted the first time (used to measure start-up).
  bool ExitAfterFirstPaint() const { return exitAfterFirstPaint_; }

 private:
  bool mainFormOnTaskBar_ = false;
  std::string title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool exitAfterFirstPaint_ = false;
  std::vector<TForm*> toRelease_;

  void ReleasePending();
};

class TScreen {
 public:
  // The primary screen's size in pixels; without a back end the system's answer
  // (kwbase::SystemScreenSize: 0 by 0 on POSIX).
  int Width() const;
  int Height() const;
  // The cursor over every window of the program: crDefault, or crHourGlass while it works
  // (other values count as crDefault). The change is on the screen when SetCursor returns.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

 private:
  TCursor cursor_ = crDefault;
};

extern TApplication* Application;
extern TScreen* Screen;

namespace kwui {
// The busy cursor for the life of a scope: Screen's cursor is crHourGlass from construction and
// what it was before again at destruction (also when the scope is left by an exception).
class ScopedBusyCursor {
 public:
  ScopedBusyCursor() : previous_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
  ~ScopedBusyCursor() { Screen->SetCursor(previous_); }
  ScopedBusyCursor(const ScopedBusyCursor&) = delete;
  ScopedBusyCursor& operator=(const ScopedBusyCursor&) = delete;

 private:
  TCursor previous_;
};
}  // namespace kwui
