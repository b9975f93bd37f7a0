// Tests of the library's whole-file routines on Windows: a copy refused while a program that
// does not use the file layer holds its source or its destination (the system's share modes),
// and the creation time carried over by a copy where the system keeps it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kwlib/sys/Files.h"
#include "platform/files/Files.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class WindowsKwlibFilesTest : public ::testing::Test {
 protected:
  TempFolder tmp;
  const std::string source = tmp / "src.txt";
  const std::string destination = tmp / "dst.txt";
};

TEST_F(WindowsKwlibFilesTest, ACopyIsRefusedWhileAStreamOfTheCRuntimeHoldsTheSource) {
  // The stream shares reading and writing, but the copy wants the source to itself.
  WriteBytes(source, "new content");
  WriteBytes(destination, "old");
  {
    std::ifstream holder(source, std::ios::binary);
    ASSERT_TRUE(holder.is_open());
    EXPECT_FALSE(KwFileCopy(destination, source, fcmAlways));
    EXPECT_EQ(ReadBytes(destination), "old");
    // Whole reads share: they go on beside it.
    std::int32_t length = 0;
    EXPECT_EQ(ReadFile(source, length), "new content");
  }
  EXPECT_TRUE(KwFileCopy(destination, source, fcmAlways));
  EXPECT_EQ(ReadBytes(destination), "new content");
}

TEST_F(WindowsKwlibFilesTest, ACopyIsRefusedWhileAStreamHoldsTheDestination) {
  WriteBytes(source, "new content");
  WriteBytes(destination, "old");
  std::ofstream holder(destination, std::ios::binary | std::ios::app);
  ASSERT_TRUE(holder.is_open());
  EXPECT_FALSE(KwFileCopy(destination, source, fcmAlways));
  holder.close();
  EXPECT_EQ(ReadBytes(destination), "old");
}

// Whether the system keeps a creation time that is set (Windows does; Wine 8 does not).
bool SystemKeepsCreationTimes(const fs::path& probe) {
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME early{};
  early.dwHighDateTime = 0x01000000;
  FILETIME got{};
  const bool kept = SetFileTime(file, &early, nullptr, nullptr) &&
                    GetFileTime(file, &got, nullptr, nullptr) &&
                    got.dwHighDateTime == early.dwHighDateTime;
  CloseHandle(file);
  return kept;
}

TEST_F(WindowsKwlibFilesTest, ACopyCarriesTheCreationTime) {
  if (!SystemKeepsCreationTimes(fs::path(tmp / "probe"))) {
    GTEST_SKIP() << "this system does not keep the creation times it is given (Wine)";
  }
  WriteBytes(source, "content");
  {
    TFileHandle file(FileOpen(source, fmOpenReadWrite));
    const TFileTime creation{1000000000, 0};
    ASSERT_TRUE(file && SetFileTime(file.Get(), &creation, nullptr, nullptr));
  }
  ASSERT_TRUE(KwFileCopy(destination, source, fcmAlways));
  TFileHandle copy(FileOpen(destination, fmOpenRead));
  TFileTime creation;
  ASSERT_TRUE(copy && GetFileTime(copy.Get(), &creation, nullptr, nullptr));
  EXPECT_EQ(creation.Seconds, 1000000000);
}

}  // namespace
