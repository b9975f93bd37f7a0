// The diagnostic channel: the installed handler and the standard-error default. Common code.
#include "platform/base/Diagnostics.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace kwbase {

namespace {

std::mutex& HandlerMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<DiagnosticHandler>& Installed() {
  static std::shared_ptr<DiagnosticHandler> installed;
  return installed;
}

// The handler a Diagnose call on this thread is running, so that a nested call goes to the one
// installed before it.
thread_local const DiagnosticHandler* running = nullptr;

void WriteToStandardError(std::string_view line) {
  static std::mutex writeMutex;
  std::lock_guard<std::mutex> guard(writeMutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

void Diagnose(std::string_view line) {
  std::shared_ptr<DiagnosticHandler> handler;
  {
    std::lock_guard<std::mutex> guard(HandlerMutex());
    handler = Installed();
  }
  if (handler == nullptr || !*handler || handler.get() == running) {
    WriteToStandardError(line);
    return;
  }
  const DiagnosticHandler* outer = running;
  running = handler.get();
  try {
    (*handler)(line);
  } catch (...) {
    running = outer;
    throw;
  }
  running = outer;
}

DiagnosticHandler SetDiagnosticHandler(DiagnosticHandler handler) {
  auto next = handler ? std::make_shared<DiagnosticHandler>(std::move(handler)) : nullptr;
  std::lock_guard<std::mutex> guard(HandlerMutex());
  std::shared_ptr<DiagnosticHandler> previous = std::exchange(Installed(), std::move(next));
  return previous != nullptr ? *previous : DiagnosticHandler();
}

}  // namespace kwbase
