// The store's diagnostics as reasons a person can act on, in Korean and English, and their
// capture during a scope.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StoreTrouble.h"
#include "platform/base/Diagnostics.h"

namespace {

TEST(StoreTrouble, EachKindOfStoreLineGetsItsReason) {
  struct Row {
    const char* line;
    const char* korean;
    const char* english;
  };
  // Three shapes get advice of their own: a folder that takes no writes, a file line that cannot
  // be read, and a locked folder. Any other "kwreg: " line keeps its text behind a general "Store
  // error: ", and a line without that prefix gives an empty reason. The folder runs up to the last
  // " takes no writes: ", so one whose name holds those words stays whole. A drive's colon does
  // not end the file name, as the line number is the digits before the message. A line break in
  // the system's reason, or "x" in place of the number, leads to the general form.
  const Row rows[] = {
      {"kwreg: the folder /home/kim/.kwreg takes no writes: Permission denied",
       "저장소 폴더 /home/kim/.kwreg에 쓸 수 없습니다. 폴더의 쓰기 권한을 확인하거나, "
       "KWREG_HOME을 쓸 수 있는 폴더로 정하세요.",
       "The store folder /home/kim/.kwreg takes no writes. Check its permissions, or set "
       "KWREG_HOME to a folder you can write to."},
      {"kwreg: /home/kim/.kwreg/HKEY_CURRENT_USER.reg:12: missing '='; the file is left as it is",
       "저장소 파일 /home/kim/.kwreg/HKEY_CURRENT_USER.reg의 12번째 줄을 읽을 수 없습니다. 파일을 "
       "고치거나 다른 곳으로 옮긴 뒤 다시 시도하세요.",
       "Line 12 of the store file /home/kim/.kwreg/HKEY_CURRENT_USER.reg cannot be read. Repair "
       "the file or move it elsewhere, then try again."},
      {"kwreg: the store folder /s is locked by another process; gave up after 5001 ms",
       "다른 프로그램이 저장소 폴더 /s를 쓰고 있습니다. 잠시 후 다시 시도하세요.",
       "Another program is using the store folder /s. Try again in a moment."},
      {"kwreg: cannot flush the folder /s: Input/output error",
       "저장소 오류: cannot flush the folder /s: Input/output error",
       "Store error: cannot flush the folder /s: Input/output error"},
      {"kwreg: C:\\Users\\kim\\kwreg\\HKEY_CURRENT_USER.reg:7: bad key line; the file is left as "
       "it is",
       "저장소 파일 C:\\Users\\kim\\kwreg\\HKEY_CURRENT_USER.reg의 7번째 줄을 읽을 수 없습니다. "
       "파일을 고치거나 다른 곳으로 옮긴 뒤 다시 시도하세요.",
       "Line 7 of the store file C:\\Users\\kim\\kwreg\\HKEY_CURRENT_USER.reg cannot be read. "
       "Repair the file or move it elsewhere, then try again."},
      {"kwreg: the folder /a takes no writes: b takes no writes: Permission denied",
       "저장소 폴더 /a takes no writes: b에 쓸 수 없습니다. 폴더의 쓰기 권한을 확인하거나, "
       "KWREG_HOME을 쓸 수 있는 폴더로 정하세요.",
       "The store folder /a takes no writes: b takes no writes. Check its permissions, or set "
       "KWREG_HOME to a folder you can write to."},
      {"kwreg: the folder /a takes no writes: Permission\ndenied",
       "저장소 오류: the folder /a takes no writes: Permission\ndenied",
       "Store error: the folder /a takes no writes: Permission\ndenied"},
      {"kwreg: /s.reg:x: bad; the file is left as it is",
       "저장소 오류: /s.reg:x: bad; the file is left as it is",
       "Store error: /s.reg:x: bad; the file is left as it is"},
      {"kwfs: something else", "", ""},
      {"", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // The flag picks the language: true gives Korean, false English.
    EXPECT_EQ(StoreTroubleText(row.line, true), row.korean);
    EXPECT_EQ(StoreTroubleText(row.line, false), row.english);
  }
}

TEST(StoreTrouble, CaptureGivesTheFirstStoreReasonAndPassesEveryLineOn) {
  // Declared before the handler that fills it, so it is destroyed after that handler is gone.
  std::vector<std::string> passedOn;
  // Set before the capture, so it is the handler the capture hands lines on to. Each line is
  // copied into a string, since a view need not outlive the call.
  kwbase::ScopedDiagnosticHandler outer(
      [&](std::string_view line) { passedOn.emplace_back(line); });
  {
    StoreTroubleCapture trouble;
    // Before any store line has come, the reason is empty.
    EXPECT_EQ(trouble.Reason(true), "");
    kwbase::Diagnose("kwfs: not the store's");
    kwbase::Diagnose("kwreg: the store folder /a is locked by another process; gave up");
    kwbase::Diagnose("kwreg: the folder /b takes no writes: Read-only file system");
    // The kwfs line is passed over and /a wins over the later /b.
    EXPECT_EQ(trouble.Reason(false),
              "Another program is using the store folder /a. Try again in a moment.");
  }
  // All three lines arrived here, including the one that gave no reason.
  EXPECT_EQ(passedOn.size(), 3u);
  // Gone with its scope: later lines reach the handler before it only.
  kwbase::Diagnose("kwreg: after");
  EXPECT_EQ(passedOn.size(), 4u);
}

}  // namespace
