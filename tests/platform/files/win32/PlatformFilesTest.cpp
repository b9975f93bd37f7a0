// Tests of the file layer's Windows side against the system itself: share modes that the system
// enforces for every opener (programs that do not use this layer included), names with
// backslashes, colons and Korean characters, read-only files and devices. (Creation times are
// tested against the system's own calls in FileSystemTest.cpp.)
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Environment.h"
#include "platform/text/CodePage.h"
#include "tests/platform/files/FileTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class WindowsFilesTest : public ::testing::Test {
 protected:
  void TearDown() override { SetACP(0); }
  TempFolder tmp;
};

TEST_F(WindowsFilesTest, TheSystemsShareModesDecideWhoElseMayOpen) {
  // The share mode of each opener must allow what every other opener does with the file.
  struct Case {
    const char* label;
    std::uint32_t first;
    std::uint32_t second;
    bool secondOpens;
  };
  const Case cases[] = {
      {"deny write, then a reader that denies writing", fmOpenRead | fmShareDenyWrite,
       fmOpenRead | fmShareDenyWrite, true},
      {"deny write, then a writer", fmOpenRead | fmShareDenyWrite, fmOpenWrite | fmShareDenyNone,
       false},
      {"deny write, then a reader that denies reading (the first reads)",
       fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyRead, false},
      {"deny read, then a writer", fmOpenWrite | fmShareDenyRead, fmOpenWrite | fmShareDenyRead,
       true},
      {"deny read, then a reader", fmOpenWrite | fmShareDenyRead, fmOpenRead | fmShareDenyNone,
       false},
      {"a writer sharing all, then a reader that denies writing", fmOpenWrite | fmShareDenyNone,
       fmOpenRead | fmShareDenyWrite, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = tmp / "shared.txt";
    WriteBytes(name, "content");
    TFileHandle first(FileOpen(name, c.first));
    ASSERT_TRUE(first);
    TFileHandle second(FileOpen(name, c.second));
    EXPECT_EQ(static_cast<bool>(second), c.secondOpens);
  }
}

TEST_F(WindowsFilesTest, ASecondOpenerOutsideTheLayerIsRefusedByTheSystem) {
  // The C runtime's streams open sharing reading and writing: a handle without sharing keeps
  // them out, which on POSIX only the layer's own openers would notice.
  const std::string name = tmp / "held.txt";
  WriteBytes(name, "content");
  {
    TFileHandle held(FileOpen(name, fmOpenRead));  // no sharing
    ASSERT_TRUE(held);
    std::ifstream reader(name, std::ios::binary);
    EXPECT_FALSE(reader.is_open());
    std::ofstream writer(name, std::ios::binary | std::ios::app);
    EXPECT_FALSE(writer.is_open());
    std::error_code ec;
    fs::rename(name, tmp / "moved.txt", ec);
    EXPECT_TRUE(ec) << "renamed while held";
  }
  {
    TFileHandle reading(FileOpen(name, fmOpenRead | fmShareDenyWrite));
    ASSERT_TRUE(reading);
    std::ifstream reader(name, std::ios::binary);
    EXPECT_TRUE(reader.is_open()) << "a reader shares reading";
    std::ofstream writer(name, std::ios::binary | std::ios::app);
    EXPECT_FALSE(writer.is_open());
  }
  std::ofstream writer(name, std::ios::binary | std::ios::app);
  EXPECT_TRUE(writer.is_open());
}

TEST_F(WindowsFilesTest, AnOpenFileCannotBeDeletedWhateverItsShareMode) {
  const std::string name = tmp / "open.txt";
  WriteBytes(name, "x");
  for (std::uint32_t mode : {fmOpenRead | fmShareDenyNone, fmOpenRead | fmShareExclusive}) {
    SCOPED_TRACE(mode);
    TFileHandle held(FileOpen(name, mode));
    ASSERT_TRUE(held);
    EXPECT_FALSE(FileDelete(name));
    EXPECT_EQ(errno, EBUSY);
    EXPECT_TRUE(FileExists(name));
  }
  // A read-only file goes as on POSIX: the flag guards its contents, not its name.
  fs::permissions(name, fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_TRUE(FileDelete(name));
  EXPECT_FALSE(fs::exists(name));
}

TEST(WindowsExtractFilePathTest, BackslashesSlashesAndTheDriveColonSeparate) {
  struct Case {
    std::string name;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"dir\\x.txt", "dir\\"},
      {"C:x.txt", "C:"},
      {"C:\\data\\x.txt", "C:\\data\\"},
      {"C:\\", "C:\\"},
      {"\\\\server\\share\\x", "\\\\server\\share\\"},
      {"a/b\\c", "a/b\\"},
      {"a\\b/c", "a\\b/"},
      {"\xB0\xA1\\\xB3\xAA.txt", "\xB0\xA1\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractFilePath(c.name), c.expected);
  }
}

TEST_F(WindowsFilesTest, ForceDirectoriesTakesBackslashes) {
  std::string windowsForm = tmp.Path();
  for (char& c : windowsForm) c = c == '/' ? '\\' : c;
  EXPECT_TRUE(ForceDirectories(windowsForm + "\\a\\b\\c\\"));
  EXPECT_TRUE(fs::is_directory(tmp / "a/b/c"));
  EXPECT_TRUE(ForceDirectories("C:\\"));
}

TEST_F(WindowsFilesTest, DevicesAndFoldersAreRefusedAtOnce) {
  EXPECT_FALSE(FileExists("NUL"));
  EXPECT_FALSE(DirectoryExists("NUL"));
  TFileStatus status;
  ASSERT_TRUE(FileGetStatus("NUL", status));
  EXPECT_FALSE(status.IsPlainFile);
  EXPECT_FALSE(status.IsFolder);
  struct Case {
    const char* label;
    std::string name;
    int error;
  };
  const Case cases[] = {{"a device", "NUL", EINVAL}, {"a folder", tmp.Path(), EISDIR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (std::uint32_t mode : {fmOpenRead, fmOpenRead | fmShareDenyNone, fmOpenReadWrite}) {
      errno = 0;
      EXPECT_EQ(FileOpen(c.name, mode), kInvalidHandle);
      EXPECT_EQ(errno, c.error);
    }
    errno = 0;
    EXPECT_EQ(FileCreate(c.name, fmShareDenyNone), kInvalidHandle);
    EXPECT_EQ(errno, c.error);
  }
}

TEST_F(WindowsFilesTest, FileReplacePutsAWholeNewFileInTheOldOnesPlace) {
  // The read-only flag is what Windows has of permissions: kept by a rewrite (of a file that can
  // be written at all), not by a file made anew.
  const std::string name = tmp / "f.bin";
  auto writeNew = [](THandle file) { return FileWrite(file, "new content", 11) == 11; };
  for (TReplaceOld old : {TReplaceOld::kRewrite, TReplaceOld::kRecreate}) {
    for (const bool before : {false, true}) {
      SCOPED_TRACE(std::string(old == TReplaceOld::kRewrite ? "rewrite" : "made anew") +
                   (before ? ", over an old file" : ", a new name"));
      fs::remove(name);
      if (before) WriteBytes(name, "old");
      EXPECT_TRUE(FileReplace(name, old, writeNew));
      EXPECT_EQ(ReadBytes(name), "new content");
      EXPECT_EQ(kwfstest::NamesIn(tmp.Path()), std::vector<std::string>{"f.bin"});
    }
  }
  fs::permissions(name, fs::perms::owner_write, fs::perm_options::remove);
  // Windows keeps a read-only file from being opened for writing; Wine run by root does not.
  if (!std::ofstream(name, std::ios::binary | std::ios::app).is_open()) {
    errno = 0;
    EXPECT_FALSE(FileReplace(name, TReplaceOld::kRewrite, writeNew));
    EXPECT_EQ(errno, EACCES);
  }
  EXPECT_TRUE(FileReplace(name, TReplaceOld::kRecreate,
                          [](THandle file) { return FileWrite(file, "anew", 4) == 4; }));
  EXPECT_EQ(ReadBytes(name), "anew");
  EXPECT_NE(fs::status(name).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(WindowsFilesTest, FileReplaceIsRefusedWhileAnotherOpenerHoldsTheFile) {
  // Whatever the other opener shares: the system does not rename over an open file, and every
  // handle of this layer keeps it open without sharing its deletion.
  const std::string name = tmp / "f.bin";
  auto writeNew = [](THandle file) { return FileWrite(file, "new", 3) == 3; };
  for (std::uint32_t held : {fmOpenRead, fmOpenRead | fmShareDenyNone}) {
    for (TReplaceOld old : {TReplaceOld::kRewrite, TReplaceOld::kRecreate}) {
      SCOPED_TRACE("held with mode " + std::to_string(held) +
                   (old == TReplaceOld::kRewrite ? ", rewrite" : ", made anew"));
      WriteBytes(name, "old");
      TFileHandle holder(FileOpen(name, held));
      ASSERT_TRUE(holder);
      errno = 0;
      EXPECT_FALSE(FileReplace(name, old, writeNew));
      EXPECT_NE(errno, 0);
      holder.Close();
      EXPECT_EQ(ReadBytes(name), "old");
      EXPECT_EQ(kwfstest::NamesIn(tmp.Path()), std::vector<std::string>{"f.bin"});
    }
  }
  // A writer that fails leaves the old file too, and says why.
  errno = 0;
  EXPECT_FALSE(FileReplace(name, TReplaceOld::kRewrite, [](THandle file) {
    FileWrite(file, "part", 4);
    errno = ENOSPC;
    return false;
  }));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(ReadBytes(name), "old");
  for (const std::string& refused : {std::string("NUL"), tmp.Path(), std::string()}) {
    SCOPED_TRACE("refused: \"" + refused + "\"");
    EXPECT_FALSE(FileReplace(refused, TReplaceOld::kRecreate, writeNew));
  }
  EXPECT_EQ(kwfstest::NamesIn(tmp.Path()), std::vector<std::string>{"f.bin"});
}

// The Korean name 가나 in the code page under test, and as the system names it.
struct KoreanName {
  unsigned codePage;
  const char* bytes;
};
constexpr KoreanName kKorean[] = {
    {949, "\xB0\xA1\xB3\xAA"},
    {65001, "\xEA\xB0\x80\xEB\x82\x98"},
};
const wchar_t kKoreanWide[] = L"\uAC00\uB098";

TEST_F(WindowsFilesTest, KoreanNamesInTheAnsiCodePageReachTheSystemAsTheyAre) {
  for (const KoreanName& korean : kKorean) {
    SCOPED_TRACE(korean.codePage);
    SetACP(korean.codePage);
    const std::string folder = tmp / korean.bytes;
    const std::string name = folder + "/" + korean.bytes + ".txt";
    ASSERT_TRUE(ForceDirectories(folder));
    TFileHandle file(FileCreate(name));
    ASSERT_TRUE(file);
    EXPECT_EQ(FileWrite(file.Get(), "abc", 3), 3);
    ASSERT_TRUE(file.Close());
    const fs::path wide =
        fs::path(tmp.Path()) / kKoreanWide / (std::wstring(kKoreanWide) + L".txt");
    EXPECT_TRUE(fs::is_regular_file(wide));
    EXPECT_EQ(fs::file_size(wide), 3u);
    EXPECT_TRUE(FileExists(name));
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_TRUE(FileDelete(name));
    EXPECT_FALSE(fs::exists(wide));
    fs::remove(fs::path(tmp.Path()) / kKoreanWide);
  }
}

// Run by CTest with LANG=ko_KR.UTF-8, where the system's own ANSI code page is 949 (see
// CMakeLists.txt): a name in it needs no code page set by the test.
TEST_F(WindowsFilesTest, KoreanNamesInTheSystemsCodePage949) {
  if (!kwbase::GetEnv("KW_EXPECTED_ACP")) {
    GTEST_SKIP() << "run with KW_EXPECTED_ACP=949 and LANG=ko_KR.UTF-8";
  }
  ASSERT_EQ(GetACP(), 949u);
  const std::string name = tmp / "\xB0\xA1\xB3\xAA.txt";
  TFileHandle file(FileCreate(name));
  ASSERT_TRUE(file);
  ASSERT_TRUE(file.Close());
  EXPECT_TRUE(fs::is_regular_file(fs::path(tmp.Path()) / (std::wstring(kKoreanWide) + L".txt")));
}

TEST_F(WindowsFilesTest, ANameThatIsNoTextOfTheCodePageIsRefused) {
  // A lead byte of 949 without a second byte, and bytes UTF-8 does not take: never guessed at.
  struct Case {
    unsigned codePage;
    std::string name;
  };
  const Case cases[] = {{949, tmp / "a\xB0"}, {65001, tmp / "a\xFF"}, {65001, tmp / "a\xEA\xB0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    SetACP(c.codePage);
    EXPECT_EQ(FileCreate(c.name), kInvalidHandle);
    EXPECT_EQ(errno, EILSEQ);
    EXPECT_FALSE(FileExists(c.name));
  }
  SetACP(0);
  EXPECT_TRUE(fs::is_empty(tmp.Path()));
}

}  // namespace
