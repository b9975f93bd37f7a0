// Tests of kwreg's questions on a terminal (a pseudo-terminal): add over a value that exists,
// delete, and export over a file that exists ask; a no leaves everything as it was, a yes goes
// ahead, an answer that is neither is asked again, and the end of the input is a no.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KwregRun.h"

namespace {

const std::string kKey = "HKCU\\Software\\Kw";

class KwregTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(session_.Run({"add", kKey, "/v", "Name", "/d", "old", "/f"}).status, 0);
    ASSERT_EQ(session_.Run({"add", kKey + "\\Sub", "/v", "X", "/d", "1", "/f"}).status, 0);
  }

  // The Name value as query shows it, or "" when it is gone.
  std::string Name() const {
    KwregRun run = session_.Run({"query", kKey, "/v", "Name"});
    return run.status == 0 ? run.out : std::string();
  }

  KwregSession session_;
};

const std::string kOld = "\nHKEY_CURRENT_USER\\Software\\Kw\n    Name    REG_SZ    old\n\n";
const std::string kNew = "\nHKEY_CURRENT_USER\\Software\\Kw\n    Name    REG_SZ    new\n\n";

TEST_F(KwregTerminal, AddOverAValueAsks) {
  const std::string question = "Value Name exists, overwrite(Yes/No)? ";
  KwregRun no = session_.RunOnTerminal({"add", kKey, "/v", "Name", "/d", "new"}, {"n\n"});
  EXPECT_EQ(no.status, 0);
  EXPECT_EQ(no.out, question + "n\r\nThe registry operation was cancelled.\r\n");
  EXPECT_EQ(Name(), kOld);

  KwregRun again =
      session_.RunOnTerminal({"add", kKey, "/v", "Name", "/d", "new"}, {"maybe\n", " YES\n"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, question + "maybe\r\n" + question +
                           " YES\r\nThe operation completed successfully.\r\n");
  EXPECT_EQ(Name(), kNew);

  // A value that does not exist yet is added without a question.
  KwregRun fresh = session_.RunOnTerminal({"add", kKey, "/v", "Other", "/d", "1"}, {});
  EXPECT_EQ(fresh.status, 0);
  EXPECT_EQ(fresh.out, "The operation completed successfully.\r\n");
}

TEST_F(KwregTerminal, DeleteAsks) {
  KwregRun value = session_.RunOnTerminal({"delete", kKey, "/v", "Name"}, {"no\n"});
  EXPECT_EQ(value.status, 0);
  EXPECT_EQ(value.out,
            "Delete the registry value Name (Yes/No)? no\r\nThe registry operation was "
            "cancelled.\r\n");
  EXPECT_EQ(Name(), kOld);

  KwregRun all = session_.RunOnTerminal({"delete", kKey, "/va"}, {});  // the end of the input
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(all.out,
            "Delete all values under the registry key HKEY_CURRENT_USER\\Software\\Kw (Yes/No)? "
            "\r\nThe registry operation was cancelled.\r\n");
  EXPECT_EQ(Name(), kOld);

  KwregRun key = session_.RunOnTerminal({"delete", kKey}, {"y\n"});
  EXPECT_EQ(key.status, 0);
  EXPECT_EQ(key.out,
            "Permanently delete the registry key HKEY_CURRENT_USER\\Software\\Kw (Yes/No)? "
            "y\r\nThe operation completed successfully.\r\n");
  EXPECT_EQ(session_.Run({"query", kKey + "\\Sub"}).status, 1);  // gone with its key
}

TEST_F(KwregTerminal, ExportOverAFileAsks) {
  const std::string file = session_.Folder() / "kw.reg";
  WriteBytes(file, "old");
  const std::string question = "File " + file + " already exists. Overwrite (Yes/No)? ";
  KwregRun no = session_.RunOnTerminal({"export", kKey, file}, {"n\n"});
  EXPECT_EQ(no.status, 0);
  EXPECT_EQ(no.out, question + "n\r\nThe registry operation was cancelled.\r\n");
  EXPECT_EQ(ReadBytes(file), "old");

  KwregRun yes = session_.RunOnTerminal({"export", kKey, file}, {"y\n"});
  EXPECT_EQ(yes.status, 0);
  EXPECT_EQ(yes.out, question + "y\r\nThe operation completed successfully.\r\n");
  EXPECT_EQ(ReadBytes(file).substr(0, 3), "\xFF\xFEW");  // the export form
}

}  // namespace
