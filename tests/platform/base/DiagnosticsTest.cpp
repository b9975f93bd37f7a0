// The diagnostic channel: standard error by default, a scoped handler that receives whole lines
// from several threads, and a handler that diagnoses itself.
#include "platform/base/Diagnostics.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(DiagnosticsTest, DefaultIsStandardError) {
  testing::internal::CaptureStderr();
  kwbase::Diagnose("kwreg: line one");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "kwreg: line one\n");
}

TEST(DiagnosticsTest, ScopedHandlerGetsEveryLineWholeThenStandardErrorAgain) {
  std::mutex m;
  std::vector<std::string> seen;
  {
    // The handler can be entered from the four writing threads, so it takes the lock before it
    // touches the vector.
    kwbase::ScopedDiagnosticHandler capture([&](std::string_view line) {
      std::lock_guard<std::mutex> g(m);
      seen.emplace_back(line);
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([t] {
        for (int i = 0; i < 100; ++i) kwbase::Diagnose("thread " + std::to_string(t) + " line");
      });
    }
    // The threads are joined inside the scope, so no line is written after the handler is gone and
    // seen can be read without the lock.
    for (auto& th : threads) th.join();
  }
  ASSERT_EQ(seen.size(), 400u);
  // Lines run together would lower the count of 400, and a cut one would lose its ending. One
  // under five bytes makes substr throw, which fails the test too.
  for (const std::string& line : seen) EXPECT_EQ(line.substr(line.size() - 5), " line");
  testing::internal::CaptureStderr();
  kwbase::Diagnose("after");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "after\n");
}

TEST(DiagnosticsTest, HandlerThatDiagnosesWritesThatLineToStandardError) {
  int calls = 0;
  // A line written from within the handler must not come back to it, or it would recurse without
  // end; calls staying at 1 shows this.
  kwbase::ScopedDiagnosticHandler capture([&](std::string_view line) {
    ++calls;
    kwbase::Diagnose(std::string("nested: ") + std::string(line));
  });
  testing::internal::CaptureStderr();
  kwbase::Diagnose("outer");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "nested: outer\n");
  EXPECT_EQ(calls, 1);
}

}  // namespace
