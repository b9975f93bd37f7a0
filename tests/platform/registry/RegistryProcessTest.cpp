// Tests with several processes: a writer killed at every call of a save and at moments of a
// busy loop leaves a file that parses, and eight processes writing at once lose no value.
#include <csignal>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"
#include "tests/platform/files/FaultyFileSystem.h"

namespace {

using FaultFileSystem = kwfstest::FaultyFileSystem;
using UseFileSystem = kwbase::ScopedOverride<kwfs::FileSystem>;
using kwregtest::ReadFileBytes;
using kwregtest::StartChild;
using kwregtest::TempStore;
using kwregtest::WaitFor;
using kwregtest::WriteFileBytes;
using kwregtest::WriteOne;

// An interrupted sleep is not resumed. For the caller that merely moves the moment of the kill a
// little.
void SleepMicroseconds(long us) {
  // The nanosecond field must stay below one second, so whole seconds are split off first: 13000
  // microseconds give 0 seconds and 13000000 nanoseconds.
  timespec ts{us / 1000000, (us % 1000000) * 1000};
  ::nanosleep(&ts, nullptr);
}

class RegistryProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { SetACP(1252); }
  void TearDown() override { SetACP(0); }
  TempStore store_;
};

// Measures how many file system calls one save makes, then repeats that save once for each call
// and kills the writer there.
TEST_F(RegistryProcessTest, KilledAtEveryCallOfASave) {
  ASSERT_TRUE(WriteOne("SOFTWARE\\Kw", "Name", "old"));
  const std::string old = ReadFileBytes(store_.UserFile());
  int calls = 0;
  {
    // This run injects no fault and just counts. It starts from the same file and writes the same
    // value as the killed runs, so its count is valid for them.
    FaultFileSystem counting;
    UseFileSystem use(counting);
    ASSERT_TRUE(WriteOne("SOFTWARE\\Kw", "Name", "new"));
    calls = counting.Calls();
  }
  const std::string fresh = ReadFileBytes(store_.UserFile());
  // If both contents were equal, the comparison in the loop could not tell a finished save from
  // one that did not happen.
  ASSERT_NE(old, fresh);

  for (int n = 1; n <= calls; ++n) {
    SCOPED_TRACE(n);
    // Every round has to start from the old content, since the round before added the value After.
    WriteFileBytes(store_.UserFile(), old);
    pid_t pid = StartChild([n] {
      FaultFileSystem dying;
      dying.onCall = [n](int call, const std::string&, const std::string&) {
        // SIGKILL cannot be caught, so no destructor and no cleanup runs in the child, just as in
        // a sudden death. Calls are counted from 1, like n.
        if (call == n) ::raise(SIGKILL);
      };
      UseFileSystem use(dying);
      return WriteOne("SOFTWARE\\Kw", "Name", "new");
    });
    ASSERT_GT(pid, 0);
    int status = WaitFor(pid);
    // A child that ended in any other way did not reach call n, and the round would have tested
    // nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::string now = ReadFileBytes(store_.UserFile());
    // The file is either wholly old or wholly new; a mixture or a partial file fails here.
    EXPECT_TRUE(now == old || now == fresh) << now;
    // The lock died with the process, and a leftover temporary file is harmless.
    ASSERT_TRUE(WriteOne("SOFTWARE\\Kw", "After", std::to_string(n)));
    kwreg::RegHive hive = kwregtest::ParseUserHive(ReadFileBytes(store_.UserFile()));
    EXPECT_EQ(kwregtest::ValueIn(hive, "SOFTWARE\\Kw", "After"),
              kwreg::RegValue::Text("After", std::to_string(n)));
  }
}

TEST_F(RegistryProcessTest, WriterKilledInTheMiddleOfSavesLeavesAParseableFile) {
  const std::string file = store_.UserFile();
  // Moments after the start of the writer at which it is killed, in microseconds.
  for (long delay : {0L, 200L, 500L, 1000L, 2000L, 3500L, 5000L, 8000L, 13000L, 21000L}) {
    SCOPED_TRACE(delay);
    pid_t pid = StartChild([] {
      // The loop has no end of its own: the child runs until it is killed, or returns false if a
      // key cannot be opened. Fifty keys in turn and a filler of 0 to 399 characters make the
      // file's size change from save to save.
      for (int i = 0;; ++i) {
        TRegistry reg;
        if (!reg.OpenKey("SOFTWARE\\Loop\\K" + std::to_string(i % 50), true)) return false;
        reg.WriteString("Counter", std::to_string(i));
        reg.WriteString("Filler", std::string(static_cast<std::size_t>(i % 400), 'x'));
        reg.CloseKey();
      }
    });
    ASSERT_GT(pid, 0);
    SleepMicroseconds(delay);
    ::kill(pid, SIGKILL);
    int status = WaitFor(pid);
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    // In the first round the writer may die before its first save, and then there is no file yet.
    if (kwregtest::FileExists(file)) kwregtest::ParseUserHive(ReadFileBytes(file));
    // A later writer must get through, whatever the killed one was holding.
    ASSERT_TRUE(WriteOne("SOFTWARE\\Loop", "Survivor", std::to_string(delay)));
  }
  kwreg::RegHive hive = kwregtest::ParseUserHive(ReadFileBytes(file));
  // Each round overwrites Survivor, so the last delay of the list remains.
  EXPECT_EQ(kwregtest::ValueIn(hive, "SOFTWARE\\Loop", "Survivor"),
            kwreg::RegValue::Text("Survivor", "21000"));
}

TEST_F(RegistryProcessTest, EightWritersLoseNoValue) {
  constexpr int kWriters = 8;
  constexpr int kValues = 200;
  std::vector<pid_t> pids;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = StartChild([w] {
      for (int v = 0; v < kValues; ++v) {
        // Unique for each writer and value, for example 3007 for w = 3 and v = 7, so a value
        // stored under the wrong name is noticed. The names differ as well, so writers do not
        // overwrite each other in the shared key.
        std::string value = std::to_string(w * 1000 + v);
        // Every value its own commit: half into a key all writers share, half into their own.
        std::string key = v % 2 == 0 ? "Shared" : "Own" + std::to_string(w);
        if (!WriteOne(key, 'w' + std::to_string(w) + 'v' + std::to_string(v), value)) return false;
      }
      return true;
    });
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
  }
  // All writers must have ended before the file is read, or values still on their way would count
  // as missing.
  for (pid_t pid : pids) {
    int status = WaitFor(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  kwreg::RegHive hive = kwregtest::ParseUserHive(ReadFileBytes(store_.UserFile()));
  int missing = 0;
  for (int w = 0; w < kWriters; ++w) {
    for (int v = 0; v < kValues; ++v) {
      std::string key = v % 2 == 0 ? "Shared" : "Own" + std::to_string(w);
      std::string name = 'w' + std::to_string(w) + 'v' + std::to_string(v);
      auto value = kwregtest::ValueIn(hive, key, name);
      if (value != kwreg::RegValue::Text(name, std::to_string(w * 1000 + v))) ++missing;
    }
  }
  EXPECT_EQ(missing, 0);
  // The even numbers of each writer go to the shared key: 8 times 100, which is 800 values.
  EXPECT_EQ(hive.FindKey("Shared")->Values().size(),
            static_cast<std::size_t>(kWriters * kValues / 2));
}

}  // namespace
