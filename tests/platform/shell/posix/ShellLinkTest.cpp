// POSIX: the layer's shortcut writer: the shell-link bytes (read back by our own reader and by
// lnkinfo) and the crash-safe save through a failing file system.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/posix/ShellLinkBytes.h"
#include "platform/text/CodePage.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/platform/shell/posix/ShellTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

// Takes the bytes from last to first, since the lowest comes first in the file: 4C 00 00 00 gives
// 0x4C. at() throws beyond the end, so bytes that are cut short fail the test instead of being
// read from outside the string. Read decodes whole shortcuts with this function and its
// neighbours, and the tests compare the result with what they asked for.
std::uint32_t U32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
  return v;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b.at(at)) |
                                    (static_cast<unsigned char>(b.at(at + 1)) << 8));
}
// Ends at the first zero byte, or at the string's own terminator if the bytes have none. The
// offset must not lie beyond the end.
std::string ZeroEnded(const std::string& b, std::size_t at) { return std::string(b.c_str() + at); }
std::u16string Utf16ZeroEnded(const std::string& b, std::size_t at) {
  std::u16string s;
  // Steps by whole two-byte units, so a zero byte inside a unit does not end the text. A character
  // above the basic plane stays as its two surrogates.
  for (std::size_t p = at; U16(b, p) != 0; p += 2) s += static_cast<char16_t>(U16(b, p));
  return s;
}

// What a reader of the format finds in the bytes.
struct ReadBack {
  std::uint32_t flags = 0;
  std::uint32_t show = 0;
  std::uint16_t hotKey = 0;
  bool hasLinkInfo = false;
  std::uint32_t linkInfoHeader = 0;
  std::uint32_t driveType = 0;
  std::string basePath;
  std::u16string basePathUnicode;
  std::u16string name;
  // The offset just after the terminal block; comparing it with the size reveals surplus bytes.
  std::size_t end = 0;
};

ReadBack Read(const std::string& b) {
  ReadBack r;
  EXPECT_EQ(U32(b, 0), 0x4Cu);
  // The length is passed because the value contains zero bytes, at which a plain C string would
  // end.
  const std::string linkClass("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46",
                              16);
  EXPECT_EQ(b.substr(4, 16), linkClass);
  r.flags = U32(b, 20);
  r.show = U32(b, 60);
  r.hotKey = U16(b, 64);
  // The header takes 0x4C = 76 bytes. No item list is looked for, so the link information, if
  // flagged, must follow at once.
  std::size_t p = 76;
  r.hasLinkInfo = (r.flags & 0x02) != 0;
  if (r.hasLinkInfo) {
    // Offsets in this block count from its start p, while those inside the volume id count from
    // the volume id.
    std::uint32_t size = U32(b, p);
    r.linkInfoHeader = U32(b, p + 4);
    EXPECT_EQ(U32(b, p + 8), 1u);  // volume id and local base path
    std::size_t volume = p + U32(b, p + 12);
    EXPECT_GT(U32(b, volume), 0x10u);
    r.driveType = U32(b, volume + 4);
    EXPECT_EQ(ZeroEnded(b, volume + U32(b, volume + 12)), "");  // the label
    r.basePath = ZeroEnded(b, p + U32(b, p + 16));
    EXPECT_EQ(U32(b, p + 20), 0u);
    EXPECT_EQ(ZeroEnded(b, p + U32(b, p + 24)), "");  // common path suffix
    // Only the longer header has the two UTF-16 offsets at 28 and 32; in a header of 0x1C = 28
    // bytes those positions already hold data.
    if (r.linkInfoHeader >= 0x24) {
      r.basePathUnicode = Utf16ZeroEnded(b, p + U32(b, p + 28));
      EXPECT_EQ(Utf16ZeroEnded(b, p + U32(b, p + 32)), u"");
    }
    // Moves by the stored size and not by what was read, so a wrong size misplaces everything
    // after it.
    p += size;
  }
  if ((r.flags & 0x04) != 0) {
    // The count is in UTF-16 units with no zero at the end: "Tool" has count 4 and takes 2 + 8
    // bytes.
    std::uint16_t count = U16(b, p);
    p += 2;
    for (std::uint16_t i = 0; i < count; ++i, p += 2) r.name += static_cast<char16_t>(U16(b, p));
  }
  EXPECT_EQ(U32(b, p), 0u);  // terminal block
  r.end = p + 4;
  return r;
}

struct LinkCase {
  const char* label;
  bool lnkinfoReadsIt;  // its 2018 version decodes surrogate pairs wrongly
  unsigned codePage;
  std::string target;
  std::string description;
  std::u16string targetUtf16;  // u"" when the target is all ASCII
  std::u16string descriptionUtf16;
  std::string targetUtf8;  // as lnkinfo prints it
  std::string descriptionUtf8;
};

const std::vector<LinkCase>& LinkCases() {
  // The expected texts are written out in each encoding instead of being converted by the code
  // under test. In code page 949, for example, B9 AE is U+BB38, which is EB AC B8 in UTF-8.
  static const std::vector<LinkCase> cases = {
      {"Windows path", true, 65001, "C:\\Tools\\x.exe", "Tool", u"", u"Tool", "C:\\Tools\\x.exe",
       "Tool"},
      {"POSIX path with blanks", true, 65001, "/opt/my tools/run me", "Run me", u"", u"Run me",
       "/opt/my tools/run me", "Run me"},
      {"Korean, UTF-8", true, 65001,
       "/home/\xEC\x82\xAC\xEC\x9A\xA9\xEC\x9E\x90/\xEB\xAC\xB8\xEC\x84\x9C.txt",
       "\xEB\xAC\xB8\xEC\x84\x9C", u"/home/\uC0AC\uC6A9\uC790/\uBB38\uC11C.txt", u"\uBB38\uC11C",
       "/home/\xEC\x82\xAC\xEC\x9A\xA9\xEC\x9E\x90/\xEB\xAC\xB8\xEC\x84\x9C.txt",
       "\xEB\xAC\xB8\xEC\x84\x9C"},
      {"Korean, code page 949", true, 949, "C:\\\xB9\xAE\xBC\xAD\\\xB0\xA1.txt", "\xB9\xAE\xBC\xAD",
       u"C:\\\uBB38\uC11C\\\uAC00.txt", u"\uBB38\uC11C",
       "C:\\\xEB\xAC\xB8\xEC\x84\x9C\\\xEA\xB0\x80.txt", "\xEB\xAC\xB8\xEC\x84\x9C"},
      {"character above the basic plane", false, 65001, "/x/\xF0\x9F\x98\x80",
       "smile \xF0\x9F\x98\x80", u"/x/\U0001F600", u"smile \U0001F600", "/x/\xF0\x9F\x98\x80",
       "smile \xF0\x9F\x98\x80"},
      {"empty description", true, 65001, "/bin/true", "", u"", u"", "/bin/true", ""},
  };
  return cases;
}

TEST(ShellLink, BytesHoldTheTargetAndDescriptionWhereTheFormatPutsThem) {
  for (const LinkCase& c : LinkCases()) {
    SCOPED_TRACE(c.label);
    // The bytes are decoded in the active code page, so it is set before they are built. The
    // setting outlives the loop, which is why the test ends with SetACP(0).
    SetACP(c.codePage);
    std::string bytes = kwshell::ShellLinkBytes(c.target, c.description, 0);
    ReadBack r = Read(bytes);
    // 0x02 marks link information, 0x04 a description and 0x80 UTF-16 texts. A case with a
    // description gives 0x86, and the one without gives 0x82.
    EXPECT_EQ(r.flags, 0x02u | (c.description.empty() ? 0u : 0x04u) | 0x80u);
    EXPECT_EQ(r.show, 1u);
    EXPECT_EQ(r.hotKey, 0);
    EXPECT_EQ(r.driveType, 3u);
    EXPECT_EQ(r.basePath, c.target);
    // A target that is all ASCII needs no UTF-16 copy and keeps the short header; the two extra
    // offsets make it 28 + 8 = 36 = 0x24 bytes.
    EXPECT_EQ(r.linkInfoHeader, c.targetUtf16.empty() ? 0x1Cu : 0x24u);
    EXPECT_EQ(r.basePathUnicode, c.targetUtf16);
    EXPECT_EQ(r.name, c.descriptionUtf16);
    EXPECT_EQ(r.end, bytes.size());
  }
  SetACP(0);
}

TEST(ShellLink, AnEmptyTargetWritesNoLinkInfoAndTextsEndAtTheirZeroByte) {
  SetACP(65001);
  ReadBack empty = Read(kwshell::ShellLinkBytes("", "nothing", 0));
  EXPECT_FALSE(empty.hasLinkInfo);
  EXPECT_EQ(empty.flags, 0x04u | 0x80u);
  EXPECT_EQ(empty.name, u"nothing");
  using namespace std::string_literals;
  // The s suffix carries the zero bytes into the strings, so the cut is made by ShellLinkBytes and
  // not by the literal.
  ReadBack cut = Read(kwshell::ShellLinkBytes("/a\0/b"s, "x\0y"s, 0));
  EXPECT_EQ(cut.basePath, "/a");
  EXPECT_EQ(cut.name, u"x");
  // Bytes that are no character of the code page become "?" in the UTF-16 forms, as the
  // code-page layer converts them; the ANSI path keeps them.
  ReadBack bad = Read(kwshell::ShellLinkBytes("/\xFF", "\xC3", 0));
  EXPECT_EQ(bad.basePath, "/\xFF");
  EXPECT_EQ(bad.basePathUnicode, u"/?");
  EXPECT_EQ(bad.name, u"?");
  SetACP(949);
  // B0 A1 is one character in this code page, while the FF after it is none and becomes "?".
  EXPECT_EQ(Read(kwshell::ShellLinkBytes("C:\\\xB0", "\xB0\xA1\xFF", 0)).name, u"\uAC00?");
  SetACP(0);
}

TEST(ShellLink, DescriptionsUpTo65535UnitsFit) {
  SetACP(65001);
  EXPECT_EQ(Read(kwshell::ShellLinkBytes("/t", std::string(65535, 'd'), 0)).name.size(), 65535u);
  // The count field has 16 bits, so 65536 would be stored as 0; the call throws instead.
  EXPECT_THROW(kwshell::ShellLinkBytes("/t", std::string(65536, 'd'), 0), EOleError);
  SetACP(0);
}

TEST(ShellLink, TheHotKeyIsWritten) {
  SetACP(65001);
  EXPECT_EQ(Read(kwshell::ShellLinkBytes("/t", "d", 0x0645)).hotKey, 0x0645);
  SetACP(0);
}

TEST(ShellLink, SavedShortcutsReadBackWithLnkinfo) {
  if (!kwshelltest::LnkInfoAvailable())
    GTEST_SKIP() << "lnkinfo (package liblnk-utils) is not installed";
  TempFolder dir;
  for (const LinkCase& c : LinkCases()) {
    if (!c.lnkinfoReadsIt) continue;
    SCOPED_TRACE(c.label);
    SetACP(c.codePage);
    TWshShell shell;
    TWshShortcut link = shell.CreateShortcut(dir / "link.lnk");
    link.TargetPath(c.target);
    link.Description(c.description);
    link.HotKey("");
    link.Save();
    std::map<std::string, std::string> info = kwshelltest::LnkInfo(dir / "link.lnk");
    ASSERT_FALSE(info.empty()) << "lnkinfo could not read the file";
    EXPECT_EQ(info["Local path"], c.targetUtf8);
    if (c.description.empty()) {
      // Looked up with count, because the [] operator would add the missing entry. Without a
      // description the file has no such field for lnkinfo to print.
      EXPECT_EQ(info.count("Description"), 0u);
    } else {
      EXPECT_EQ(info["Description"], c.descriptionUtf8);
    }
    EXPECT_EQ(info["Drive type"], "Fixed (3)");
  }
  SetACP(0);
}

TEST(ShellLink, AFailedSaveLeavesTheOldShortcutAndNoPartOfANewOne) {
  struct Row {
    const char* failing;
    std::errc err;
  };
  // Each row makes a different step of the save fail, from opening the new file to renaming it
  // over the old one.
  const Row rows[] = {{"Open(new)", std::errc::permission_denied},
                      {"Write", std::errc::no_space_on_device},
                      {"Sync", std::errc::io_error},
                      {"Close", std::errc::io_error},
                      {"Rename", std::errc::permission_denied}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failing);
    TempFolder dir;
    const std::string name = dir / "old.lnk";
    // Written before the failing file system is put in place below.
    WriteBytes(name, "the old shortcut");
    kwfstest::FaultyFileSystem files;
    files.Refuse(row.failing, row.err);
    kwbase::ScopedOverride<kwfs::FileSystem> use(files);
    TWshShortcut link = TWshShell().CreateShortcut(name);
    link.TargetPath("/new/target");
    try {
      link.Save();
      ADD_FAILURE() << "no error raised";
    } catch (const EOleError& e) {
      // The message must name the shortcut and also give the system's own text for the error.
      EXPECT_NE(e.Message().find(name), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find(std::make_error_code(row.err).message()), std::string::npos)
          << e.Message();
    }
    EXPECT_EQ(ReadBytes(name), "the old shortcut");
    std::vector<std::string> left;
    // Lists the whole folder, so a leftover temporary file is noticed under whatever name it has.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"old.lnk"});
  }
}

TEST(ShellLink, ShortWritesSaveTheWholeFileAndAnUnflushableFolderIsReported) {
  TempFolder dir;
  const std::string name = dir / "s.lnk";
  kwfstest::FaultyFileSystem files;
  // Every write takes at most one byte, so the save must go on with the rest until all is written.
  // The header alone needs 76 calls, and with the texts the count passes 100.
  files.writeCap = 1;
  files.Refuse("SyncFolder", std::errc::io_error);
  kwbase::ScopedOverride<kwfs::FileSystem> use(files);
  SetACP(65001);
  TWshShortcut link = TWshShell().CreateShortcut(name);
  link.TargetPath("/some/where");
  link.Description("desc");
  try {
    link.Save();
    ADD_FAILURE() << "no error raised";
  } catch (const EOleError& e) {
    EXPECT_NE(e.Message().find("cannot flush the folder"), std::string::npos) << e.Message();
  }
  // The shortcut is in place, whole; only its folder's flush failed.
  EXPECT_EQ(ReadBytes(name), kwshell::ShellLinkBytes("/some/where", "desc", 0));
  // Nothing is tried after the failed flush, such as removing the finished shortcut.
  EXPECT_EQ(files.Names().back(), "SyncFolder");
  EXPECT_GT(files.CallsOf("Write"), 100);
  SetACP(0);
}

}  // namespace
