// Why a registration failed, in words the user can act on: the registry store's diagnostics,
// captured while a click writes, turned into one line in the user's language.
//
//   StoreTroubleCapture trouble;                 // for the length of the click
//   ... the store diagnoses "kwreg: the folder /home/kim/.kwreg takes no writes: ..."
//   trouble.Reason(true);   // "저장소 폴더 /home/kim/.kwreg에 쓸 수 없습니다. ..."
//
// The store's lines are recognised by their form (the folder that takes no writes, the line of a
// store file that could not be read, a store locked by another process); any other line of the
// store is shown as it stands after a short lead-in. Thread safety: a capture belongs to the
// thread that made it; lines diagnosed on other threads meanwhile are captured too.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Diagnostics.h"

// The reason one diagnostic line of the store gives, in Korean (korean) or English; "" for a
// line that is not the store's (it does not begin with "kwreg: ").
std::string StoreTroubleText(std::string_view line, bool korean);

// Collects the store's diagnostics from construction to destruction. Every line, the store's or
// not, also goes on to the handler installed before (standard error when there was none), so
// nothing is lost to the administrator's log.
class StoreTroubleCapture {
 public:
  StoreTroubleCapture();
  ~StoreTroubleCapture();
  StoreTroubleCapture(const StoreTroubleCapture&) = delete;
  StoreTroubleCapture& operator=(const StoreTroubleCapture&) = delete;

  // The reason of the first store line captured so far; "" when there was none.
  std::string Reason(bool korean) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  kwbase::DiagnosticHandler previous_;
};
