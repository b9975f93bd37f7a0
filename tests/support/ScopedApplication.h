// Test helper for the window layer: a fresh application object in place of the global one for
// the length of a scope, and a message pump that runs until a condition holds.
#pragma once

#include <chrono>
#include <thread>

#include "platform/ui/Forms.h"

namespace kwtest {

// Puts a fresh application object in place of the global one; its forms go with the scope.
class ScopedApplication {
 public:
  ScopedApplication() : saved_(Application) { Application = &app_; }
  ~ScopedApplication() {
    app_.DestroyForms();
    Application = saved_;
  }
  ScopedApplication(const ScopedApplication&) = delete;
  ScopedApplication& operator=(const ScopedApplication&) = delete;
  TApplication& app() { return app_; }

 private:
  TApplication app_;
  TApplication* saved_;
};

// Handles pending messages every 5 ms until done() holds or the limit passes; returns done().
template <class F>
bool PumpUntil(F done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

}  // namespace kwtest
