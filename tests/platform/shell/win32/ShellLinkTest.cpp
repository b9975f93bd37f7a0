// Windows: shortcuts written by the system's link object, read back by the system itself and,
// through CTest, by lnkinfo.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/shell/ShellLink.h"
#include "tests/support/TempFolder.h"

namespace {

// Writes shortcuts through TWshShell and TWshShortcut, then has the system's IShellLinkW read each
// file back and compares the fields. SystemWide turns ANSI text into UTF-16, for the file name as
// well as the expected values. The fixture keeps COM initialised on the thread for the whole test,
// which Load needs to create its link object. One test runs a table of shortcuts in temporary
// folders; the other writes a Korean one to a path from the environment.
std::wstring SystemWide(const std::string& ansi) {
  const int size = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
  if (size > 0) MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), size);
  // A length of -1 makes the size count the terminator, which goes here; a failed conversion has
  // the one placeholder character and ends up empty.
  wide.pop_back();
  return wide;
}

// What the system's link object reads from a shortcut file.
struct Loaded {
  // True once the file loads and the path, hot key and show command can be read; a failed
  // GetDescription just leaves description empty.
  bool ok = false;
  std::wstring path, description;
  WORD hotKey = 0;
  int show = 0;
};

Loaded Load(const std::string& file) {
  Loaded loaded;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return loaded;
  }
  IPersistFile* persist = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    if (SUCCEEDED(persist->Load(SystemWide(file).c_str(), STGM_READ))) {
      // One buffer serves the path and then the description; assigning from c_str() cuts each at
      // its terminator.
      std::wstring text(70000, L'\0');
      loaded.ok = SUCCEEDED(link->GetPath(text.data(), MAX_PATH, nullptr, SLGP_RAWPATH)) &&
                  SUCCEEDED(link->GetHotkey(&loaded.hotKey)) &&
                  SUCCEEDED(link->GetShowCmd(&loaded.show));
      loaded.path = text.c_str();
      if (SUCCEEDED(link->GetDescription(text.data(), static_cast<int>(text.size()))))
        loaded.description = text.c_str();
    }
    persist->Release();
  }
  link->Release();
  return loaded;
}

class ShellLinkSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(ShellLinkSystem, TheSystemReadsWhatWasSaved) {
  struct Row {
    const char* label;
    std::string target, description, hotKey;
    // The virtual key is in the low byte and the modifiers in the high one: Ctrl (2) + Alt (4)
    // with E (0x45) gives 0x0645, Shift (1) with F5 (0x74) gives 0x0174.
    WORD hotKeyWord;
  };
  const Row rows[] = {
      {"plain", "C:\\Tools\\editor.exe", "Editor", "", 0},
      {"blanks and a hot key", "C:\\Program Files\\My Tool\\run.exe", "My tool", "CTRL+ALT+E",
       0x0645},
      {"an empty description", "C:\\windows\\notepad.exe", "", "Shift+F5", 0x0174},
      {"a long description", "C:\\t.exe", std::string(1000, 'd'), "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TempFolder dir;
    const std::string name = dir / "link.lnk";
    TWshShortcut link = TWshShell().CreateShortcut(name);
    link.TargetPath(row.target);
    link.Description(row.description);
    link.HotKey(row.hotKey);
    link.Save();  // COM already in this thread's apartment: it is kept
    const Loaded loaded = Load(name);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.path, SystemWide(row.target));
    EXPECT_EQ(loaded.description, SystemWide(row.description));
    EXPECT_EQ(loaded.hotKey, row.hotKeyWord);
    EXPECT_EQ(loaded.show, SW_SHOWNORMAL);
  }
}

// Run by CTest under LANG=ko_KR.UTF-8 with KW_LNK_FILE; lnkinfo then reads the file
// (win32/LnkInfoCheck.cmake).
TEST_F(ShellLinkSystem, WritesTheShortcutLnkinfoReads) {
  const char* file = std::getenv("KW_LNK_FILE");
  if (file == nullptr) GTEST_SKIP() << "run with KW_LNK_FILE under LANG=ko_KR.UTF-8";
  // The byte strings below are Korean only in code page 949.
  ASSERT_EQ(GetACP(), 949u);
  std::string folder = file;
  // Cuts the name at its last separator, so KW_LNK_FILE must contain one. The folder may already
  // exist, as the result of creating it is not checked.
  folder.erase(folder.find_last_of("/\\"));
  CreateDirectoryA(folder.c_str(), nullptr);
  TWshShortcut link = TWshShell().CreateShortcut(file);
  link.TargetPath("C:\\\xB9\xAE\xBC\xAD\\\xB0\xA1 \xB3\xAA.txt");  // C:\문서\가 나.txt
  link.Description("\xB9\xAE\xBC\xAD \xB0\xA1");                   // 문서 가
  link.HotKey("CTRL+ALT+E");
  link.Save();
  const Loaded loaded = Load(file);
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.description, L"\uBB38\uC11C \uAC00");
}

}  // namespace
