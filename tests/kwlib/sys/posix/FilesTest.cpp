// Tests of the library's whole-file routines on POSIX: files of /proc and /sys that report less
// than they hold, FIFOs, sockets and devices neither read nor written and never waited for, a
// path past what the system takes, and a copy refused while another process holds its source
// through the file layer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "kwlib/sys/Files.h"
#include "platform/files/Files.h"
#include "tests/platform/files/posix/SpecialFiles.h"
#include "tests/support/TempFolder.h"

namespace {

bool NameExists(const std::string& name) {
  struct stat status {};
  return ::lstat(name.c_str(), &status) == 0;
}

class PosixKwlibFilesTest : public ::testing::Test {
 protected:
  TempFolder tmp;
};

// The whole content of name by plain reads to its end, whatever size it reports.
std::string ReadToEnd(const std::string& name) {
  std::string bytes;
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char block[4096];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
    bytes.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

// The first of names that exists, or "".
std::string FirstExisting(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (NameExists(name)) return name;
  }
  return "";
}

TEST_F(PosixKwlibFilesTest, FilesThatReportLessThanTheyHoldAreReadToTheirEnd) {
  struct Case {
    const char* label;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"a /proc file of zero bytes reported, with zero bytes in it", "/proc/self/cmdline"},
      {"a /proc file of text", "/proc/version"},
      {"a /sys file of zero bytes reported",
       FirstExisting({"/sys/fs/cgroup/cgroup.max.descendants",
                      "/sys/fs/cgroup/unified/cgroup.max.descendants",
                      "/sys/fs/cgroup/cgroup.controllers"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + ": " + c.name);
    if (c.name.empty()) {
      std::cout << "no such file on this system: " << c.label << "\n";
      continue;
    }
    const std::string expected = ReadToEnd(c.name);
    ASSERT_FALSE(expected.empty());
    const auto size = static_cast<std::int32_t>(expected.size());
    std::int32_t length = 0;
    std::unique_ptr<char[]> whole(ReadFileBuf(c.name, length));
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(length, size);
    EXPECT_EQ(std::string(whole.get(), expected.size()), expected);
    for (std::int32_t i = size; i < size + 10; ++i) EXPECT_EQ(whole[i], '\0') << "index " << i;
    EXPECT_EQ(ReadFile(c.name, length), std::string(expected.c_str()));
    EXPECT_EQ(length, size);
    // A copy of it holds the same bytes (a copy always read to the end).
    const std::string copy = tmp / "copy";
    ASSERT_TRUE(KwFileCopy(copy, c.name, fcmAlways));
    EXPECT_EQ(ReadBytes(copy), expected);
  }
}

TEST_F(PosixKwlibFilesTest, WhatIsNoRegularFileIsNeitherReadNorCopiedAndNothingWaits) {
  kwfstest::MakeFifo(tmp / "fifo");
  kwfstest::MakeFifo(tmp / "open-fifo");
  kwfstest::BoundSocket socket(tmp / "socket");
  // A FIFO that a writer holds open and never writes: a read of it would wait for good.
  const int writer = ::open((tmp / "open-fifo").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  struct Case {
    const char* label;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"a FIFO nobody writes", tmp / "fifo"},
      {"a FIFO held open by a writer", tmp / "open-fifo"},
      {"a device", "/dev/null"},
      {"a device that never ends", "/dev/zero"},
      {"a socket", tmp / "socket"},
      {"a folder", tmp.Path()},
  };
  kwfstest::HangGuard guard;
  const std::string destination = tmp / "dst.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::int32_t length = 55;
    EXPECT_EQ(ReadFileBuf(c.name, length), nullptr);
    EXPECT_EQ(length, 0);
    length = 55;
    EXPECT_EQ(ReadFile(c.name, length), "");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(LoadFromFile(c.name), nullptr);
    for (TKwFileCopyMode mode : {fcmAlways, fcmUpdate}) {
      EXPECT_FALSE(KwFileCopy(destination, c.name, mode));
      EXPECT_FALSE(NameExists(destination));
    }
  }
  ::close(writer);
}

TEST_F(PosixKwlibFilesTest, WhatIsNoRegularFileIsNeverWrittenOrReplaced) {
  kwfstest::MakeFifo(tmp / "fifo");
  kwfstest::MakeFifo(tmp / "read-fifo");
  kwfstest::BoundSocket socket(tmp / "socket");
  // A FIFO that a reader holds open: writing into it would "succeed" and the bytes vanish.
  const int reader = ::open((tmp / "read-fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const std::string source = tmp / "src.bin";
  WriteBytes(source, "source");
  struct Case {
    const char* label;
    std::string name;
    bool fifo;
  };
  const std::vector<Case> cases = {
      {"a FIFO nobody reads", tmp / "fifo", true},
      {"a FIFO being read", tmp / "read-fifo", true},
      {"a socket", tmp / "socket", false},
      {"a folder", tmp.Path(), false},
  };
  kwfstest::HangGuard guard;
  const std::string big = PatternBytes(100000);  // more than a FIFO holds
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(SaveFile(c.name, "abc", 3));
    EXPECT_FALSE(SaveFile(c.name, big.data(), static_cast<std::int32_t>(big.size())));
    for (TKwFileCopyMode mode : {fcmAlways, fcmUpdate}) {
      EXPECT_FALSE(KwFileCopy(c.name, source, mode));
    }
    if (c.fifo) {
      EXPECT_TRUE(kwfstest::IsFifo(c.name));
    }
  }
  char byte = 0;
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "bytes went into the FIFO";
  ::close(reader);
  EXPECT_TRUE(DirectoryExists(tmp.Path()));
}

TEST_F(PosixKwlibFilesTest, APathPastWhatTheSystemTakesInOnePieceIsRefused) {
  std::string deep = tmp.Path();  // more than 4096 bytes
  while (deep.size() <= 4096) deep += "/" + std::string(200, 'd');
  const std::string name = deep + "/f";
  const std::string source = tmp / "src.bin";
  WriteBytes(source, "new content");
  EXPECT_FALSE(SaveFile(name, "saved", 5));
  std::int32_t length = 0;
  EXPECT_EQ(ReadFileBuf(name, length), nullptr);
  EXPECT_FALSE(KwFileCopy(name, source, fcmAlways));
  EXPECT_FALSE(NameExists(name));
}

TEST_F(PosixKwlibFilesTest, KwFileCopyIsRefusedWhileAnotherProgramHoldsTheSource) {
  const std::string source = tmp / "src.txt";
  const std::string destination = tmp / "dst.txt";
  WriteBytes(source, "new content");
  WriteBytes(destination, "old");

  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other program: holds the source without sharing until told to stop.
    ::close(ready[0]);
    ::close(release[1]);
    THandle held = FileOpen(source, fmOpenRead);
    char status = held != kInvalidHandle ? 'y' : 'n';
    (void)!::write(ready[1], &status, 1);
    char ignored;
    (void)!::read(release[0], &ignored, 1);
    _exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char status = 0;
  ASSERT_EQ(::read(ready[0], &status, 1), 1);
  ASSERT_EQ(status, 'y');

  EXPECT_FALSE(KwFileCopy(destination, source, fcmAlways));
  EXPECT_EQ(ReadBytes(destination), "old");

  ::close(release[1]);
  int exitStatus = 0;
  ASSERT_EQ(::waitpid(child, &exitStatus, 0), child);
  ::close(ready[0]);
  EXPECT_TRUE(KwFileCopy(destination, source, fcmAlways));
  EXPECT_EQ(ReadBytes(destination), "new content");
}

}  // namespace
