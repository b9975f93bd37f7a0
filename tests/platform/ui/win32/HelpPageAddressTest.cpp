// The help page's address on Windows: program paths with '\', drive and network paths, and the
// page beside Quorvel.exe.
#include <gtest/gtest.h>

#include <string>

#include "app/HelpPage.h"

namespace {

TEST(HelpPageAddressOnWindows, DriveAndNetworkPathsBecomeFileAddresses) {
  struct Row {
    const char* path;
    const char* address;
  };
  const Row rows[] = {
      {"C:\\Apps\\Quorvel\\help.html", "file:///C:/Apps/Quorvel/help.html"},
      {"C:/Apps/Quorvel/help.html", "file:///C:/Apps/Quorvel/help.html"},
      {"z:\\My Apps\\help.html", "file:///z:/My%20Apps/help.html"},
      {"D:\\\xED\x95\x9C\\help.html", "file:///D:/%ED%95%9C/help.html"},  // a Korean folder
      {"C:\\100%\\help.html", "file:///C:/100%25/help.html"},
      {"\\\\server\\share\\help.html", "file://server/share/help.html"},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(FileAddress(row.path), row.address);
  }
}

TEST(HelpPageAddressOnWindows, ThePageIsBesideTheProgram) {
  struct Row {
    const char* program;
    const char* address;
  };
  // A program name without a folder gives an empty address, not a relative "help.html".
  const Row rows[] = {
      {"C:\\Program Files\\Quorvel\\Quorvel.exe", "file:///C:/Program%20Files/Quorvel/help.html"},
      {"\\\\server\\apps\\Quorvel.exe", "file://server/apps/help.html"},
      {"Quorvel.exe", ""},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    EXPECT_EQ(HelpPageAddress(row.program, ""), row.address);
  }
  // A non-empty second argument comes back unchanged and wins over the page beside the program.
  EXPECT_EQ(HelpPageAddress("C:\\Apps\\Quorvel.exe", "https://quorvel.kr/help"),
            "https://quorvel.kr/help");
}

}  // namespace
