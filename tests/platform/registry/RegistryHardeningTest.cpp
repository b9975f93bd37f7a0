// The store as an attacker and an unlucky user meet it: lock files deleted under running
// writers, files planted by another user, a lock held by another process, folders and files that
// are not what they should be, deep and long keys, a symbolic link as the store file, the
// file-size limit. Processes are real; another user is played by a child that drops to uid 65534.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "platform/base/Diagnostics.h"
#include "platform/files/ReplaceFile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/CodePage.h"
#include "tests/support/TempFolder.h"

namespace {

using kwregtest::Diagnostics;
using kwregtest::ReadFileBytes;
using kwregtest::StartChild;
using kwregtest::TempStore;
using kwregtest::WaitFor;
using kwregtest::WriteFileBytes;
using kwregtest::WriteOne;

constexpr uid_t kOtherUser = 65534;
const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";

bool ExitedWell(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Whether writing one value raises the registry error.
bool WriteRaises(const std::string& key, const std::string& name) {
  try {
    TRegistry reg;
    if (!reg.OpenKey(key, true)) return true;  // refused before any write
    reg.WriteString(name, "x");
    reg.CloseKey();
    return false;
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), "Failed to set data for '" + name + "'");
    return true;
  }
}

// A path of depth steps of one letter each.
std::string DeepPath(int depth) {
  std::string path;
  for (int i = 0; i < depth; ++i) path += i == 0 ? "k" : "\\k";
  return path;
}

class RegistryHardeningTest : public ::testing::Test {
 protected:
  void SetUp() override { SetACP(65001); }
  void TearDown() override { SetACP(0); }
  TempStore store_;
};

TEST_F(RegistryHardeningTest, WritersRacingALockDeleterLoseNothingAndReadersSeeNoTornFile) {
  constexpr int kWriters = 3;
  constexpr int kValues = 300;
  TempFolder results;  // out of the deleter's reach
  const std::string stop = results / "stop";
  const std::string folder = store_.Folder();
  ASSERT_TRUE(WriteOne("Shared", "first", "0"));  // the folder is never empty from now on

  // Deletes, as fast as it can, whatever lock there could be: the lock file the store once
  // used, any other name in the folder but the store file and the writers' temporary files, and
  // the folder itself.
  pid_t deleter = StartChild([&] {
    while (!kwregtest::FileExists(stop)) {
      ::unlink((folder + "/HKEY_CURRENT_USER.reg.lock").c_str());
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename();
        if (name != "HKEY_CURRENT_USER.reg" && name.rfind(kwfs::kTemporaryPrefix, 0) != 0) {
          ::unlink(entry.path().c_str());
        }
      }
      ::rmdir(folder.c_str());
    }
    return true;
  });
  // Readers count the loads that fail (a torn file would not parse).
  std::vector<pid_t> readers;
  for (int r = 0; r < 2; ++r) {
    readers.push_back(StartChild([&, r] {
      Diagnostics quiet;
      int failed = 0;
      int loads = 0;
      while (!kwregtest::FileExists(stop)) {
        ++loads;
        if (kwreg::LoadHive(kwreg::RegRoot::kCurrentUser) == nullptr) ++failed;
      }
      std::ofstream(results / ("reader" + std::to_string(r))) << failed << " " << loads;
      return true;
    }));
  }
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(StartChild([&, w] {
      std::ofstream failures(results / ("writer" + std::to_string(w)));
      for (int v = 0; v < kValues; ++v) {
        const std::string name = "w" + std::to_string(w) + "v" + std::to_string(v);
        Diagnostics why;  // a refused commit explains itself here
        try {
          if (!WriteOne("Shared", name, std::to_string(v))) failures << name << "\n";
        } catch (const ERegistryException&) {
          failures << name << "\n";  // raised, not silent
        }
        if (!why.Text().empty()) failures << "# " << why.Text();
      }
      return true;
    }));
  }
  for (pid_t pid : writers) EXPECT_TRUE(ExitedWell(WaitFor(pid)));
  WriteFileBytes(stop, "");
  for (pid_t pid : readers) EXPECT_TRUE(ExitedWell(WaitFor(pid)));
  EXPECT_TRUE(ExitedWell(WaitFor(deleter)));

  for (int r = 0; r < 2; ++r) {
    std::ifstream in(results / ("reader" + std::to_string(r)));
    int failed = -1, loads = 0;
    in >> failed >> loads;
    EXPECT_EQ(failed, 0) << "of " << loads << " loads";
    EXPECT_GT(loads, 0);
  }
  kwreg::RegHive hive = kwregtest::ParseUserHive(ReadFileBytes(store_.UserFile()));
  int lost = 0;
  int raised = 0;
  for (int w = 0; w < kWriters; ++w) {
    std::set<std::string> failed;
    std::ifstream in(results / ("writer" + std::to_string(w)));
    for (std::string name; std::getline(in, name);) {
      if (name.rfind("# ", 0) == 0) {
        ADD_FAILURE() << "writer " << w << ": " << name;
      } else {
        failed.insert(name);
      }
    }
    raised += static_cast<int>(failed.size());
    for (int v = 0; v < kValues; ++v) {
      const std::string name = "w" + std::to_string(w) + "v" + std::to_string(v);
      const bool there = kwregtest::ValueIn(hive, "Shared", name).has_value();
      if (!there && failed.count(name) == 0) ++lost;  // reported written, but missing
    }
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(raised, 0);
}

TEST_F(RegistryHardeningTest, AFolderOthersCanWriteIsRefusedAndWhatTheyPlantGetsNothing) {
  // A folder another user can write, as a shared temporary folder is.
  const std::string shared = store_.UseMissingSubfolder("shared");
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(store_.Folder().c_str(), 0711), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  // The other user plants, before the write, the name the store once used for its temporary
  // file, and one of the names the replacement uses now.
  const std::vector<std::string> planted = {shared + "/HKEY_CURRENT_USER.reg.tmp",
                                            shared + "/.kwtmp-aaaaaaaaaaaa"};
  pid_t child = StartChild([&] {
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) return false;
    for (const std::string& name : planted) {
      int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd < 0) return false;
      ::fchmod(fd, 0666);
      ::close(fd);
    }
    return true;
  });
  ASSERT_TRUE(ExitedWell(WaitFor(child)));
  {
    Diagnostics seen;
    EXPECT_TRUE(WriteRaises("K", "secret"));
    EXPECT_TRUE(seen.Has("the store folder " + shared + " can be written by others (mode 1777)"))
        << seen.Text();
    TRegistry reader;
    EXPECT_FALSE(reader.OpenKey("K", false));
  }
  for (const std::string& name : planted) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBytes(name), "");
  }
  EXPECT_FALSE(kwregtest::FileExists(shared + "/HKEY_CURRENT_USER.reg"));

  // In a sound store folder the other user cannot plant anything at all.
  const std::string own = store_.UseMissingSubfolder("own");
  ASSERT_TRUE(WriteOne("K", "v", "1"));
  child = StartChild([&] {
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) return false;
    int fd = ::open((own + "/.kwtmp-bbbbbbbbbbbb").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    return fd < 0 && errno == EACCES;
  });
  EXPECT_TRUE(ExitedWell(WaitFor(child)));
}

TEST_F(RegistryHardeningTest, ALockHeldElsewhereEndsTheWriteInTheRegistryErrorAfterTheWait) {
  ASSERT_TRUE(WriteOne("K", "before", "1"));
  int held[2], release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  const std::string folder = store_.Folder();
  pid_t holder = StartChild([&] {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return false;
    char byte = 'h';
    if (::write(held[1], &byte, 1) != 1) return false;
    return ::read(release[0], &byte, 1) == 1;  // holds the lock until told
  });
  char byte = 0;
  ASSERT_EQ(::read(held[0], &byte, 1), 1);
  const auto previous = kwreg::SetLockWait(std::chrono::milliseconds(200));
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    Diagnostics seen;
    bool raised = false;
    try {
      TRegistry reg;
      reg.SetRootKey(root);
      ASSERT_TRUE(reg.OpenKey("K", true));
      reg.WriteString("during", "2");
      reg.CloseKey();
    } catch (const ERegistryException& e) {
      raised = true;
      EXPECT_EQ(e.Message(), "Failed to set data for 'during'");
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(seen.Has("kwreg: the store folder " + folder + " is locked by another process"))
        << seen.Text();
  }
  kwreg::SetLockWait(previous);
  ASSERT_EQ(::write(release[1], "r", 1), 1);
  EXPECT_TRUE(ExitedWell(WaitFor(holder)));
  for (int fd : {held[0], held[1], release[0], release[1]}) ::close(fd);
  // Once it is free, writes go through again.
  ASSERT_TRUE(WriteOne("K", "after", "3"));
  kwreg::RegHive hive = kwregtest::ParseUserHive(ReadFileBytes(store_.UserFile()));
  EXPECT_TRUE(kwregtest::ValueIn(hive, "K", "before").has_value());
  EXPECT_FALSE(kwregtest::ValueIn(hive, "K", "during").has_value());
  EXPECT_TRUE(kwregtest::ValueIn(hive, "K", "after").has_value());
}

TEST_F(RegistryHardeningTest, OtherUsersCanReadTheMachineStoreButNotLockIt) {
  const std::string machine = store_.UseMissingSubfolder("machine");
  ASSERT_EQ(::chmod(store_.Folder().c_str(), 0711), 0);
  {
    TRegistry reg(KEY_ALL_ACCESS);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Run", true));
    reg.WriteString("App", "/opt/app");
  }
  struct stat st {};
  ASSERT_EQ(::stat(machine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0711u);
  ASSERT_EQ(::stat((machine + "/HKEY_LOCAL_MACHINE.reg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  pid_t other = StartChild([&] {
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) return false;
    const int folder = ::open(machine.c_str(), O_RDONLY | O_DIRECTORY);  // to lock it
    if (folder >= 0 || errno != EACCES) return false;
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    return reg.OpenKey("SOFTWARE\\Run", false) && reg.ReadString("App") == "/opt/app";
  });
  EXPECT_TRUE(ExitedWell(WaitFor(other)));
}

TEST_F(RegistryHardeningTest, FoldersAndFilesThatAreNotWhatTheyShouldBeAreRefusedSayingWhy) {
  struct Row {
    const char* label;
    unsigned folderMode;
    bool otherOwner;
    const char* file;  // what stands at the store file's name: "", "fifo", "folder", "device"
    bool works;
    const char* why;
  };
  const Row rows[] = {
      {"a sound folder", 0700, false, "", true, ""},
      {"a folder others may read", 0755, false, "", true, ""},
      {"the machine store's folder", 0711, false, "", true, ""},
      {"writable by the group", 0770, false, "", false, "can be written by others (mode 0770)"},
      {"writable by all", 0703, false, "", false, "can be written by others (mode 0703)"},
      {"owned by another user", 0700, true, "", false, "belongs to user 65534"},
      {"a FIFO as the store file", 0700, false, "fifo", false, "is a FIFO, not a regular file"},
      {"a folder as the store file", 0700, false, "folder", false,
       "is a folder, not a regular file"},
      {"a device as the store file", 0700, false, "device", false,
       "is a device or socket, not a regular file"},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const std::string folder = store_.UseMissingSubfolder("f" + std::to_string(n++));
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), row.folderMode), 0);
    if (row.otherOwner) {
      ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
    }
    const std::string file = folder + "/HKEY_CURRENT_USER.reg";
    const std::string kind = row.file;
    if (kind == "fifo") {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    } else if (kind == "folder") {
      ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);
    } else if (kind == "device") {
      std::filesystem::create_symlink("/dev/null", file);
    }
    Diagnostics seen;
    TRegistry reg;
    EXPECT_EQ(reg.OpenKey("K", true), row.works);  // a FIFO must not block here
    EXPECT_EQ(WriteRaises("K", "v"), !row.works);
    if (!row.works) {
      EXPECT_TRUE(seen.Has(row.why)) << seen.Text();
      EXPECT_TRUE(seen.Has(folder)) << seen.Text();
    }
  }
}

TEST_F(RegistryHardeningTest, KeysAreBoundedAsThePlatformBoundsThem) {
  // 512 levels work, in the file and through OpenKey; the key line holds the whole path.
  const std::string deepest = DeepPath(512);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(deepest, true));
    reg.WriteString("v", "bottom");
    reg.CloseKey();
  }
  TRegistry reader;
  ASSERT_TRUE(reader.OpenKey(deepest, false));
  EXPECT_EQ(reader.ReadString("v"), "bottom");
  EXPECT_NE(ReadFileBytes(store_.UserFile()).find("[HKEY_CURRENT_USER\\" + deepest + "]\n"),
            std::string::npos);
  // One more level, from the root or relative to an open key, is refused; so is a 30,000-step
  // path, without running out of stack.
  EXPECT_FALSE(reader.OpenKey("\\" + DeepPath(513), true));
  ASSERT_TRUE(reader.OpenKey("\\" + DeepPath(510), false));
  EXPECT_TRUE(reader.OpenKey("k\\k", false));
  ASSERT_TRUE(reader.OpenKey("\\" + DeepPath(510), false));
  EXPECT_FALSE(reader.OpenKey("k\\k\\k", true));
  EXPECT_FALSE(reader.OpenKey("\\" + DeepPath(30000), true));
  EXPECT_FALSE(reader.KeyExists("\\" + DeepPath(30000)));
  // Names of 255 characters, counted as the platform counts them, and no longer.
  const std::string hangul = "\xEA\xB0\x80";  // one character, three bytes
  std::string korean;
  for (int i = 0; i < 255; ++i) korean += hangul;
  EXPECT_TRUE(reader.OpenKey("\\" + std::string(255, 'n'), true));
  EXPECT_TRUE(reader.OpenKey("\\" + korean, true));
  EXPECT_FALSE(reader.OpenKey("\\" + std::string(256, 'n'), true));
  EXPECT_FALSE(reader.OpenKey("\\" + korean + hangul, true));
  reader.CloseKey();

  // A file with a key 600 levels deep: that key line and the value under it are kept as they
  // stand, named once, and the rest of the file reads and writes as usual.
  const std::string deepLines = "[HKEY_CURRENT_USER\\" + DeepPath(600) + "]\n\"v\"=\"x\"\n";
  const std::string tooDeep = kHeader + "[HKEY_CURRENT_USER\\Sound]\n\"a\"=\"1\"\n\n" + deepLines;
  WriteFileBytes(store_.UserFile(), tooDeep);
  Diagnostics seen;
  {
    TRegistry spoiled;
    EXPECT_FALSE(spoiled.KeyExists("k"));
    ASSERT_TRUE(spoiled.OpenKey("Sound", false));
    EXPECT_EQ(spoiled.ReadString("a"), "1");
    spoiled.WriteString("b", "2");
    spoiled.CloseKey();
  }
  EXPECT_TRUE(seen.Has(store_.UserFile() +
                       ":6: a key path that is not valid here (deeper than 512 levels), with the "
                       "lines under it; kept as it stands, not read"))
      << seen.Text();
  const std::string after = ReadFileBytes(store_.UserFile());
  EXPECT_NE(after.find(deepLines), std::string::npos) << after;
  EXPECT_NE(after.find("\"b\"=\"2\"\n"), std::string::npos) << after;
}

TEST_F(RegistryHardeningTest, AStoreFileThatIsALinkHasTheFileItLeadsToReplaced) {
  const std::string elsewhere = store_.Folder() + "/elsewhere";
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
  const std::string store = store_.UseMissingSubfolder("store");
  ASSERT_EQ(::mkdir(store.c_str(), 0700), 0);
  WriteFileBytes(elsewhere + "/real.reg", kHeader + "[HKEY_CURRENT_USER\\K]\n\"old\"=\"1\"\n\n");
  std::filesystem::create_symlink("../elsewhere/real.reg", store + "/HKEY_CURRENT_USER.reg");
  ASSERT_TRUE(WriteOne("K", "new", "2"));
  EXPECT_TRUE(std::filesystem::is_symlink(store + "/HKEY_CURRENT_USER.reg"));
  kwreg::RegHive hive = kwregtest::ParseUserHive(ReadFileBytes(elsewhere + "/real.reg"));
  EXPECT_TRUE(kwregtest::ValueIn(hive, "K", "old").has_value());
  EXPECT_EQ(kwregtest::ValueIn(hive, "K", "new"), kwreg::RegValue::Text("new", "2"));
  EXPECT_EQ(kwregtest::Temporaries(store) + kwregtest::Temporaries(elsewhere), 0);

  // The folder the link leads to must be as sound as the store's own.
  ASSERT_EQ(::chmod(elsewhere.c_str(), 0775), 0);
  Diagnostics seen;
  EXPECT_TRUE(WriteRaises("K", "refused"));
  EXPECT_TRUE(seen.Has("leads to")) << seen.Text();
  EXPECT_TRUE(seen.Has("can be written by others (mode 0775)")) << seen.Text();
}

TEST_F(RegistryHardeningTest, TheFileSizeLimitRaisesTheRegistryErrorAndLeavesNoTemporary) {
  ASSERT_TRUE(WriteOne("K", "small", "1"));
  const std::string before = ReadFileBytes(store_.UserFile());
  pid_t child = StartChild([] {
    struct rlimit limit {};
    limit.rlim_cur = 4096;
    limit.rlim_max = RLIM_INFINITY;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    Diagnostics seen;
    try {
      WriteOne("K", "big", std::string(10000, 'x'));
    } catch (const ERegistryException& e) {
      return e.Message() == "Failed to set data for 'big'" && seen.Has("File too large");
    }
    return false;
  });
  const int status = WaitFor(child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileBytes(store_.UserFile()), before);
  EXPECT_EQ(kwregtest::Temporaries(store_.Folder()), 0);
}

}  // namespace
