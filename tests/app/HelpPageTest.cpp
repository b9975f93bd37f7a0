// The help link's address: file addresses, the page beside the program in its build, the page in
// the installed data folder, and the build setting that names another page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/BuildSettings.h"
#include "app/HelpPage.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(HelpPage, FileAddressesEscapeWhatAddressesCannotHold) {
  struct Row {
    const char* path;
    const char* address;
  };
  const Row rows[] = {
      {"/opt/quorvel/help.html", "file:///opt/quorvel/help.html"},
      {"/a b/도움.html", "file:///a%20b/%EB%8F%84%EC%9B%80.html"},
      {"/x%y#z?&'\"", "file:///x%25y%23z%3F%26%27%22"},
      {"/A-Z_a.z~0/", "file:///A-Z_a.z~0/"},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(FileAddress(row.path), row.address);
  }
}

// The shipped page: beside the program when it is there, else where the install puts it (the
// build's relative path from the program's folder, bin/ -> share/quorvel/ by default).
class ShippedHelpPage : public testing::Test {
 protected:
  void SetUp() override {
    if (kw::build::kHelpPageUrl[0] != '\0') GTEST_SKIP() << "the build names its own help page";
  }
  // Where the install puts the page for a program in folder.
  static std::string Installed(const std::string& folder) {
    std::string page = folder + "/" + kw::build::kHelpPageFromProgram;
    return std::filesystem::path(page).lexically_normal().generic_string();
  }
  // Makes the folder of name and a small page in it.
  static void Touch(const std::string& name) {
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    WriteBytes(name, "<html></html>");
  }
  TempFolder root_;
};

TEST_F(ShippedHelpPage, BesideTheProgramInItsBuild) {
  Touch(root_ / "build/app/help.html");
  Touch(Installed(root_ / "build/app"));  // beside wins over the data folder
  EXPECT_EQ(HelpPageAddress(root_ / "build/app/quorvel"),
            FileAddress(root_ / "build/app/help.html"));
}

TEST_F(ShippedHelpPage, InTheDataFolderWhenInstalled) {
  std::filesystem::create_directories(root_ / "usr/bin");
  Touch(Installed(root_ / "usr/bin"));
  EXPECT_NE(Installed(root_ / "usr/bin"), root_ / "usr/bin/help.html");
  EXPECT_EQ(HelpPageAddress(root_ / "usr/bin/quorvel"), FileAddress(Installed(root_ / "usr/bin")));
}

TEST_F(ShippedHelpPage, NowhereGivesTheInstalledPlace) {
  EXPECT_EQ(HelpPageAddress("/nonexistent/my apps/bin/quorvel"),
            FileAddress(Installed("/nonexistent/my apps/bin")));
}

TEST_F(ShippedHelpPage, NoFolderGivesNothing) {
  EXPECT_EQ(HelpPageAddress(""), "");
  EXPECT_EQ(HelpPageAddress("quorvel"), "");
}

TEST(HelpPage, ASettingWinsOverTheShippedPage) {
  TempFolder root;
  std::filesystem::create_directories(root / "bin");
  WriteBytes(root / "bin/help.html", "<html></html>");
  EXPECT_EQ(HelpPageAddress(root / "bin/quorvel", "https://quorvel.kr/help"),
            "https://quorvel.kr/help");
  EXPECT_EQ(HelpPageAddress(root / "bin/quorvel", ""), FileAddress(root / "bin/help.html"));
  EXPECT_EQ(HelpPageAddress(root / "bin/quorvel"),
            HelpPageAddress(root / "bin/quorvel", kw::build::kHelpPageUrl));
}

}  // namespace
