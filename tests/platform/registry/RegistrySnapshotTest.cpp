// Tests of how the store knows a file unchanged: a click reads and parses the store at most once
// while its file is unchanged, and no change made by another writer is missed, whether it
// replaces the file or rewrites it in place with the same size at once.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "platform/base/Seam.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/CodePage.h"
#include "tests/platform/files/FaultyFileSystem.h"

namespace {

using kwregtest::ReadFileBytes;
using kwregtest::TempStore;
using kwregtest::WriteFileBytes;

const std::string kHead = "Windows Registry Editor Version 5.00\n\n";

std::string StoreWith(const std::string& value) {
  return kHead + "[HKEY_CURRENT_USER]\n\n[HKEY_CURRENT_USER\\K]\n\"v\"=\"" + value + "\"\n\n";
}

// Longer than the window within which the store does not trust a file's times.
void PastTheClocksWindow() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

class RegistrySnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override { SetACP(65001); }
  void TearDown() override { SetACP(0); }

  // One click as the program makes it, counting the opens of the store file for reading.
  int ReadsOfAClick() {
    kwfstest::FaultyFileSystem fs;
    int reads = 0;
    fs.onCall = [&](int, const std::string& kind, const std::string& path) {
      reads += kind == "Open(read)" && path == store_.UserFile();
    };
    kwbase::ScopedOverride<kwfs::FileSystem> use(fs);
    {
      TRegistry reg;
      reg.OpenKey("SOFTWARE", true);
      reg.OpenKey("Microsoft", true);
      reg.OpenKey("Internet Explorer", true);
      reg.OpenKey("SearchScopes", true);
      EXPECT_TRUE(reg.OpenKey("{guid}", true));
      for (int i = 0; i < 10; ++i) reg.WriteString("Value" + std::to_string(i), "text");
      reg.CloseKey();
    }
    return reads;
  }

  TempStore store_;
};

TEST_F(RegistrySnapshotTest, AClickReadsTheStoreOnceWhenItChangedAndNotAtAllWhenItDidNot) {
  WriteFileBytes(store_.UserFile(), StoreWith("first"));
  PastTheClocksWindow();
  EXPECT_EQ(ReadsOfAClick(), 1);  // read and parsed once; the commit trusts what it read
  PastTheClocksWindow();
  // The file the last click wrote: its bytes are compared once, which makes its status trusted
  // for the rest of the click and for the commit.
  EXPECT_EQ(ReadsOfAClick(), 1);
  // Clicks that follow each other at once: the bytes are compared at the first load and again
  // under the lock, since the file system's clock cannot yet tell a change in place.
  for (int i = 0; i < 2; ++i) {
    const int reads = ReadsOfAClick();
    EXPECT_GE(reads, 1);
    EXPECT_LE(reads, 2);  // once the click outlasts the window, the first compare suffices
  }
  // A file known by its status alone is not read at all.
  PastTheClocksWindow();
  EXPECT_TRUE(TRegistry().KeyExists("SOFTWARE"));  // compares the bytes once
  EXPECT_EQ(ReadsOfAClick(), 0);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes\\{guid}", false));
  EXPECT_EQ(reg.ReadString("Value9"), "text");
}

// Each way another writer may change the file after this process read it, with the same size:
// a load sees the change at once, and a commit keeps it.
TEST_F(RegistrySnapshotTest, NoChangeByAnotherWriterIsMissed) {
  struct Row {
    const char* how;
    bool waitFirst;  // the change comes after the clock's window (the snapshot is trusted)
    bool inPlace;    // rewritten in place (same file) or replaced by a new file
  };
  const Row rows[] = {
      {"replaced at once", false, false},
      {"rewritten in place at once", false, true},
      {"replaced later", true, false},
      {"rewritten in place later", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    auto change = [&](const std::string& bytes) {
      if (row.inPlace) {
        WriteFileBytes(store_.UserFile(), bytes);
      } else {
        WriteFileBytes(store_.Folder() + "/new", bytes);
        ASSERT_EQ(std::rename((store_.Folder() + "/new").c_str(), store_.UserFile().c_str()), 0);
      }
    };
    WriteFileBytes(store_.UserFile(), StoreWith("AAAA"));
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey("K", false));
      EXPECT_EQ(reg.ReadString("v"), "AAAA");
    }
    if (row.waitFirst) PastTheClocksWindow();
    {
      TRegistry reg;  // lets the store trust what it read, when past the window
      ASSERT_TRUE(reg.OpenKey("K", false));
      EXPECT_EQ(reg.ReadString("v"), "AAAA");
    }
    change(StoreWith("BBBB"));
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey("K", false));
      EXPECT_EQ(reg.ReadString("v"), "BBBB");
      // Changed again while this batch is open: its commit is made on the file as it is then.
      change(StoreWith("CCCC"));
      reg.WriteString("w", "mine");
    }
    const std::string after = ReadFileBytes(store_.UserFile());
    EXPECT_NE(after.find("\"v\"=\"CCCC\""), std::string::npos) << after;
    EXPECT_NE(after.find("\"w\"=\"mine\""), std::string::npos) << after;
  }
}

}  // namespace
