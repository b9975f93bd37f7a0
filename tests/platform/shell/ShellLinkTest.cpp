// Shortcut files on every system: hot-key texts, what is refused before anything is written, and
// saves that replace a shortcut or fail without leaving a part of one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/shell/ShellLink.h"
#include "tests/support/TempFolder.h"

namespace {

// Checks ParseHotKey on its own and TWshShortcut::Save through real files in temporary folders.
// The save cases set the properties first, call Save, and then look at the folder as well as at
// the error or the bytes. NamesIn serves that second look: anything left beside the shortcut
// appears in its list. Directory order is unspecified, so the list can be compared directly only
// while one entry is expected.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(ShellLink, HotKeyTexts) {
  struct Row {
    const char* text;
    bool valid;
    std::uint16_t word;
  };
  // The high byte adds up the modifiers (SHIFT 1, CTRL 2, ALT 4, EXT 8) and the low byte is the
  // key code: CTRL+ALT+E is 0x06 and 0x45, F24 is 0x70 + 23 = 0x87. One key must come last and no
  // modifier may repeat; an empty text is valid and means no hot key.
  const Row rows[] = {
      {"", true, 0},
      {"CTRL+ALT+E", true, 0x0645},
      {"alt+ctrl+e", true, 0x0645},
      {"Shift+F5", true, 0x0174},
      {"ALT+F24", true, 0x0487},
      {"F1", true, 0x0070},
      {"EXT+1", true, 0x0831},
      {"SHIFT+CTRL+ALT+Z", true, 0x075A},
      {"CTRL+", false, 0},
      {"+A", false, 0},
      {"CTRL+CTRL+A", false, 0},
      {"F25", false, 0},
      {"F0", false, 0},
      {"F05", false, 0},
      {"WIN+A", false, 0},
      {"AB", false, 0},
      {"CTRL+ALT", false, 0},
      {"A+B", false, 0},
      {"CTRL+\xB0", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Starts at a value no row expects, so the empty text passes only if the parser really stores
    // 0.
    std::uint16_t word = 0xFFFF;
    EXPECT_EQ(kwshell::ParseHotKey(row.text, word), row.valid);
    if (row.valid) {
      EXPECT_EQ(word, row.word);
    }
  }
}

TEST(ShellLink, WhatCannotBeWrittenIsRefusedBeforeAnythingIsWritten) {
  struct Row {
    const char* label;
    std::string description, hotKey, inMessage;
  };
  // 65536 is one more than a 16-bit count can hold; the message has to name the limit, 65535.
  const Row rows[] = {
      {"an invalid hot key", "d", "CTRL+WHAT", "CTRL+WHAT"},
      {"a description of 65536 units", std::string(65536, 'd'), "", "65535"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TempFolder dir;
    TWshShortcut link = TWshShell().CreateShortcut(dir / "k.lnk");
    link.TargetPath("C:\\t.exe");
    link.Description(row.description);
    link.HotKey(row.hotKey);
    try {
      link.Save();
      ADD_FAILURE() << "no error raised";
    } catch (const EOleError& e) {
      EXPECT_NE(e.Message().find(row.inMessage), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  }
}

TEST(ShellLink, ASaveReplacesTheShortcutAndLeavesNothingElse) {
  TempFolder dir;
  const std::string name = dir / "App.lnk";
  WriteBytes(name, "the old shortcut");
  TWshShortcut link = TWshShell().CreateShortcut(name);
  link.TargetPath("C:\\Tools\\app.exe");
  // Long on purpose: the later save with "short" must give a smaller file, which fails if old
  // bytes stay behind the new ones.
  link.Description(std::string(4096, 'd'));
  link.HotKey("Shift+F5");
  link.Save();
  const std::string first = ReadBytes(name);
  EXPECT_NE(first, "the old shortcut");
  EXPECT_EQ(first.substr(0, 4), std::string("\x4C\0\0\0", 4));  // a shell link's header size
  link.Description("short");
  link.Save();
  EXPECT_LT(ReadBytes(name).size(), first.size());
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"App.lnk"});
}

TEST(ShellLink, AFileThatCannotBeWrittenRaisesAndLeavesNoPartOfOne) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "taken.lnk");  // a folder in the way
  // Two different failures: the parent folder does not exist, or a folder already has the
  // shortcut's name and must survive the attempt.
  for (const std::string& name : {dir / "missing-folder/x.lnk", dir / "taken.lnk"}) {
    SCOPED_TRACE(name);
    TWshShortcut link = TWshShell().CreateShortcut(name);
    link.TargetPath("C:\\t.exe");
    try {
      link.Save();
      ADD_FAILURE() << "no error raised";
    } catch (const EOleError& e) {
      EXPECT_NE(e.Message().find(name), std::string::npos) << e.Message();
    }
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"taken.lnk"});
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.lnk"));
  }
}

}  // namespace
