// TTimer: a window timer whose events arrive through the message loop.
//
//   auto* timer = new TTimer(form);
//   timer->SetEnabled(false);
//   timer->SetOnTimer(MakeEvent(form, &TfrmMain::tmMsgTimer));
//   timer->SetInterval(2000);
//   timer->SetEnabled(true);        // the first event comes 2000 ms from now
//
// The timer runs while it is enabled, its interval is above 0 and OnTimer is set, and then
// fires every Interval milliseconds until disabled. Enabling it, or changing the interval while
// it runs, starts the count from that moment. Enabling an enabled timer changes nothing. With
// no back end the timer never fires. Created enabled with an interval of 1000, as on the
// platform. Errors: none raise; what OnTimer raises goes to the application's exception display.
#pragma once

#include <memory>

#include "platform/ui/Backend.h"
#include "platform/ui/Component.h"
#include "platform/ui/UiTypes.h"

class TTimer : public TComponent, protected kwui::TimerSink {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int interval);
  // Whether the back end's timer is counting now.
  bool Running() const { return running_; }

  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler);

  // Runs OnTimer as a timer event does (through the exception display).
  void Fire();

 protected:
  void PeerTimer() override { Fire(); }

 private:
  bool enabled_ = true;
  int interval_ = 1000;
  bool running_ = false;
  TNotifyEvent onTimer_;
  std::unique_ptr<kwui::TimerPeer> peer_;

  void UpdateTimer();
};
