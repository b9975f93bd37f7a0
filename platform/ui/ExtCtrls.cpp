// TTimer: starting and stopping the back end's timer as the properties change.
#include "platform/ui/ExtCtrls.h"

#include <utility>

#include "platform/ui/Controls.h"

// Keeps a back-end timer in step with three properties. Setters end in UpdateTimer, which stops
// the peer and restarts it only when all conditions hold; ticks return through PeerTimer to Fire.
TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  if (kwui::Backend* backend = kwui::CurrentBackend()) peer_ = backend->CreateTimer(*this);
}

TTimer::~TTimer() {
  if (peer_) peer_->Stop();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(int interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  running_ = false;
  if (!peer_) return;
  peer_->Stop();
  if (enabled_ && interval_ > 0 && onTimer_) {
    peer_->Start(interval_);
    running_ = true;
  }
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

void TTimer::Fire() {
  // Checked again because Fire is public and can be called while the timer is stopped.
  if (!enabled_ || !onTimer_) return;
  kwui::DispatchEvent(this, [this] { onTimer_(this); });
}
