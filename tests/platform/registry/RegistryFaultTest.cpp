// Tests of the store when the file system fails: every call of a save made to fail (once, and
// from then on), a full disk, a refused rename, a folder that takes no writes, and which values
// are kept when a write or a commit fails.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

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
using kwregtest::TempStore;
using kwregtest::WriteFileBytes;

const std::string kOld =
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_CURRENT_USER]\n\n"
    "[HKEY_CURRENT_USER\\SOFTWARE]\n\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Kw]\n"
    "\"Name\"=\"old\"\n"
    "\"Keep\"=hex(7):61,00,00,00,00,00\n\n";

// One save as the program makes it: open two keys with create, two writes, close. With steps
// below 4 it stops after that many of its calls and leaves the commit to the destructor, as a
// registration does that meets a failing call. Returns whether it completed, and the error.
bool Save(std::string& message, int steps = 4) {
  try {
    TRegistry reg;
    if (!reg.OpenKey("SOFTWARE", true)) {
      message = "OpenKey failed";
      return false;
    }
    if (steps == 1) return false;
    if (!reg.OpenKey("Kw", true)) {
      message = "OpenKey failed";
      return false;
    }
    if (steps == 2) return false;
    reg.WriteString("Name", "new");
    if (steps == 3) return false;
    reg.WriteInteger("Count", 7);
    reg.CloseKey();
    return true;
  } catch (const ERegistryException& e) {
    message = e.Message();
    return false;
  }
}

// The file a successful Save makes of kOld (or of nothing).
std::string SavedFile() {
  return "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_CURRENT_USER]\n\n"
         "[HKEY_CURRENT_USER\\SOFTWARE]\n\n"
         "[HKEY_CURRENT_USER\\SOFTWARE\\Kw]\n"
         "\"Name\"=\"new\"\n"
         "\"Keep\"=hex(7):61,00,00,00,00,00\n"
         "\"Count\"=dword:00000007\n\n";
}

class RegistryFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { SetACP(1252); }
  void TearDown() override { SetACP(0); }
  TempStore store_;
};

TEST_F(RegistryFaultTest, EveryCallOfASaveFails) {
  struct Scenario {
    const char* name;
    bool existingFile;
  };
  const Scenario scenarios[] = {{"over an existing file", true}, {"into a missing folder", false}};
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    const std::string folder = store_.Folder() + "/" + (scenario.existingFile ? "e" : "m");
    auto reset = [&] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
      store_.UseMissingSubfolder(scenario.existingFile ? "e" : "m");
      if (scenario.existingFile) {
        std::filesystem::create_directories(folder);
        WriteFileBytes(folder + "/HKEY_CURRENT_USER.reg", kOld);
      }
    };
    const std::string file = folder + "/HKEY_CURRENT_USER.reg";
    const std::string expectedNew = scenario.existingFile
                                        ? SavedFile()
                                        : "Windows Registry Editor Version 5.00\n\n"
                                          "[HKEY_CURRENT_USER]\n\n"
                                          "[HKEY_CURRENT_USER\\SOFTWARE]\n\n"
                                          "[HKEY_CURRENT_USER\\SOFTWARE\\Kw]\n"
                                          "\"Name\"=\"new\"\n"
                                          "\"Count\"=dword:00000007\n\n";
    const std::string expectedOld = scenario.existingFile ? kOld : "";

    // What a save leaves that stops after 1, 2 or 3 of its calls: each key, then the first value.
    std::vector<std::string> allowed = {expectedOld, expectedNew};
    for (int stop : {1, 2, 3}) {
      reset();
      std::string ignored;
      Save(ignored, stop);
      allowed.push_back(ReadFileBytes(file));
    }

    // The calls of a save that meets no fault.
    reset();
    int calls = 0;
    {
      FaultFileSystem counting;
      UseFileSystem use(counting);
      std::string message;
      ASSERT_TRUE(Save(message)) << message;
      calls = counting.Calls();
    }
    ASSERT_EQ(ReadFileBytes(file), expectedNew);
    ASSERT_GT(calls, 10);

    for (FaultFileSystem::Mode mode :
         {FaultFileSystem::Mode::kOnce, FaultFileSystem::Mode::kFromThenOn}) {
      for (int n = 1; n <= calls; ++n) {
        reset();
        FaultFileSystem fs;
        fs.FailAt(n, mode);
        std::string message;
        bool saved = false;
        testing::internal::CaptureStderr();
        {
          UseFileSystem use(fs);
          saved = Save(message);
        }
        std::string err = testing::internal::GetCapturedStderr();
        SCOPED_TRACE(testing::Message()
                     << (mode == FaultFileSystem::Mode::kOnce ? "once" : "from then on")
                     << ", call " << n << " (" << fs.Names()[static_cast<std::size_t>(n - 1)]
                     << "): " << message << "; " << err);
        const std::string now = ReadFileBytes(file);
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), now), allowed.end()) << now;
        if (!now.empty()) kwregtest::ParseUserHive(now);
        if (saved) {
          EXPECT_EQ(now, expectedNew);  // success is never reported for what is not there
        } else if (now == expectedNew) {
          // The change is in place but its folder could not be flushed.
          EXPECT_EQ(fs.FirstFailed(), "SyncFolder");
        }
        if (!saved && !fs.FirstFailed().empty()) {
          EXPECT_NE(err.find("kwreg: "), std::string::npos);  // every refusal is explained
        }
        if (mode == FaultFileSystem::Mode::kOnce) {
          EXPECT_EQ(kwregtest::Temporaries(folder), 0);
          // Nothing is left stuck: the next save works.
          std::string again;
          EXPECT_TRUE(Save(again)) << again;
          EXPECT_EQ(ReadFileBytes(file), expectedNew);
        }
      }
    }
  }
}

TEST_F(RegistryFaultTest, RefusedCallsRaiseFromTheFirstCallThatCanKnow) {
  struct Row {
    const char* call;
    const char* pathPart;  // of the file the call is refused for ("": every one)
    std::errc err;
    bool openWithCreateFails;  // OpenKey of a missing key with create (only an unreadable file
                               // fails it; a folder that takes no writes fails the first write)
    bool writeRaises;          // WriteString under an existing key
    const char* stderrPart;
  };
  const Row rows[] = {
      {"Write", "", std::errc::no_space_on_device, false, false, "No space left on device"},
      {"Sync", "", std::errc::io_error, false, false, "cannot flush"},
      {"Rename", "", std::errc::permission_denied, false, false, "cannot rename"},
      {"Open(new)", "", std::errc::read_only_file_system, false, false, "cannot create"},
      {"Open(folder)", "", std::errc::permission_denied, false, false, "to lock it"},
      {"Lock", "", std::errc::no_lock_available, false, false, "cannot lock the store folder"},
      {"StatusAt", "", std::errc::io_error, true, true, "cannot examine the store folder"},
      {"CheckAccess", "", std::errc::read_only_file_system, false, true, "takes no writes"},
      {"MakeFolder", "", std::errc::permission_denied, false, true, "cannot make the folder"},
      {"Open(read)", "", std::errc::io_error, true, true, "cannot read"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.call) + " " + row.pathPart);
    WriteFileBytes(store_.UserFile(), kOld);
    FaultFileSystem fs;
    fs.Refuse(row.call, row.err, row.pathPart);
    testing::internal::CaptureStderr();
    // The file as another program rewrites it after reg opened its key: reg's batch, which read
    // the file before, has to read it again.
    const std::string changed = kOld + "; rewritten\n";
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Kw", false));  // opened before the fault
      WriteFileBytes(store_.UserFile(), changed);
      UseFileSystem use(fs);
      {
        TRegistry other;
        EXPECT_EQ(other.OpenKey("SOFTWARE\\Missing", true), !row.openWithCreateFails);
      }
      if (row.writeRaises) {
        try {
          reg.WriteString("Name", "new");
          ADD_FAILURE() << "WriteString did not raise";
        } catch (const ERegistryException& e) {
          EXPECT_EQ(e.Message(), "Failed to set data for 'Name'");
        }
        reg.CloseKey();  // nothing was gathered: nothing to fail
      } else {
        reg.WriteString("Name", "new");
        reg.WriteInteger("Count", 1);
        try {
          reg.CloseKey();
          ADD_FAILURE() << "CloseKey did not raise";
        } catch (const ERegistryException& e) {
          EXPECT_EQ(e.Message(), "Failed to set data for 'Name'");  // the batch's first value
        }
      }
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(row.stderrPart), std::string::npos) << err;
    EXPECT_EQ(ReadFileBytes(store_.UserFile()), changed);
    EXPECT_EQ(kwregtest::Temporaries(store_.Folder()), 0);
  }
}

TEST_F(RegistryFaultTest, ValuesWrittenBeforeAFailingWriteStay) {
  WriteFileBytes(store_.UserFile(), kOld);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Kw", false));
    reg.WriteString("A", "1");
    reg.WriteInteger("B", 2);
    EXPECT_THROW(reg.WriteString(std::string("C\0", 2), "3"), ERegistryException);
  }  // the registration stops there; destroying the object commits what came before
  kwreg::RegHive hive = kwregtest::ParseUserHive(ReadFileBytes(store_.UserFile()));
  EXPECT_EQ(kwregtest::ValueIn(hive, "SOFTWARE\\Kw", "A"), kwreg::RegValue::Text("A", "1"));
  EXPECT_EQ(kwregtest::ValueIn(hive, "SOFTWARE\\Kw", "B"), kwreg::RegValue::Dword("B", 2));
  EXPECT_FALSE(kwregtest::ValueIn(hive, "SOFTWARE\\Kw", "C").has_value());
  EXPECT_EQ(kwregtest::ValueIn(hive, "SOFTWARE\\Kw", "Name"), kwreg::RegValue::Text("Name", "old"));

  // A write refused at the first change of a batch (the store cannot be read once) leaves the
  // values committed before it.
  FaultFileSystem fs;
  {
    UseFileSystem use(fs);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Kw", false));
    reg.WriteString("D", "4");
    reg.Commit();
    fs.FailNth("Open(read)", 1, std::errc::io_error);
    testing::internal::CaptureStderr();
    EXPECT_THROW(reg.WriteString("E", "5"), ERegistryException);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
    reg.WriteString("F", "6");  // the next write checks again and goes through
  }
  hive = kwregtest::ParseUserHive(ReadFileBytes(store_.UserFile()));
  EXPECT_EQ(kwregtest::ValueIn(hive, "SOFTWARE\\Kw", "D"), kwreg::RegValue::Text("D", "4"));
  EXPECT_FALSE(kwregtest::ValueIn(hive, "SOFTWARE\\Kw", "E").has_value());
  EXPECT_EQ(kwregtest::ValueIn(hive, "SOFTWARE\\Kw", "F"), kwreg::RegValue::Text("F", "6"));
}

TEST_F(RegistryFaultTest, AFailedCommitNamesTheFirstValueNotCommitted) {
  FaultFileSystem fs;
  UseFileSystem use(fs);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("First", true));
  reg.WriteString("A", "1");
  ASSERT_TRUE(reg.OpenKey("\\Second", true));  // commits A
  reg.WriteString("B", "2");
  ASSERT_TRUE(reg.DeleteValue("B"));
  reg.WriteString("C", "3");
  fs.Refuse("Rename", std::errc::permission_denied);
  testing::internal::CaptureStderr();
  try {
    reg.CloseKey();
    ADD_FAILURE() << "CloseKey did not raise";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), "Failed to set data for 'B'");
  }
  // A batch of deletions and keys only names what it holds.
  fs.ClearFaults();
  ASSERT_TRUE(reg.OpenKey("\\First", false));
  ASSERT_TRUE(reg.DeleteValue("A"));
  fs.Refuse("Rename", std::errc::permission_denied);
  try {
    reg.Commit();
    ADD_FAILURE() << "Commit did not raise";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), "Failed to delete value 'A'");
  }
  ASSERT_TRUE(reg.OpenKey("\\Third\\Fourth", true));
  try {
    reg.CloseKey();
    ADD_FAILURE() << "CloseKey did not raise";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), "Failed to create key 'Third\\Fourth'");
  }
  // A failed commit at destruction is reported, not raised.
  {
    TRegistry doomed;
    ASSERT_TRUE(doomed.OpenKey("\\First", false));
    doomed.WriteString("D", "4");
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("kwreg: Failed to set data for 'D'"), std::string::npos) << err;
  fs.ClearFaults();

  kwreg::RegHive hive = kwregtest::ParseUserHive(ReadFileBytes(store_.UserFile()));
  EXPECT_EQ(kwregtest::ValueIn(hive, "First", "A"), kwreg::RegValue::Text("A", "1"));
  EXPECT_EQ(hive.FindKey("Second"), nullptr);  // the failed batch is all or nothing
  EXPECT_EQ(hive.FindKey("Third"), nullptr);
  EXPECT_FALSE(kwregtest::ValueIn(hive, "First", "D").has_value());
  // The object goes on with an empty batch.
  ASSERT_TRUE(reg.OpenKey("\\First", false));
  reg.WriteString("E", "5");
  reg.CloseKey();
  hive = kwregtest::ParseUserHive(ReadFileBytes(store_.UserFile()));
  EXPECT_EQ(kwregtest::ValueIn(hive, "First", "E"), kwreg::RegValue::Text("E", "5"));
}

TEST_F(RegistryFaultTest, ShortWritesAreCompleted) {
  FaultFileSystem fs;
  fs.writeCap = 7;
  UseFileSystem use(fs);
  std::string message;
  ASSERT_TRUE(Save(message)) << message;
  EXPECT_EQ(ReadFileBytes(store_.UserFile()),
            "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER]\n\n"
            "[HKEY_CURRENT_USER\\SOFTWARE]\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Kw]\n"
            "\"Name\"=\"new\"\n\"Count\"=dword:00000007\n\n");
}

}  // namespace
