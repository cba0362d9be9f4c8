// A held file (an open database) is in use for every handle: a hold of this process, of another
// Env, or another program's that shares reading and writing but not deletion.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "other_process.h"
#include "platform/env.h"
#include "platform/error.h"
#include "support/temp_root.h"

namespace halv::platform {
namespace {

constexpr const char* kDb = "C:\\Data\\Halvora.mdb";

struct Change {
  const char* what;
  std::function<void(Env&)> run;
};

const Change kChanges[] = {
    {"delete", [](Env& e) { e.DeleteFile(kDb); }},
    {"rename", [](Env& e) { e.MoveFile(kDb, "C:\\Data\\Premenovaná.mdb"); }},
    {"copy onto", [](Env& e) { e.CopyFile("C:\\Data\\Nová.mdb", kDb, false); }},
    {"write", [](Env& e) { e.WriteFile(kDb, "x"); }},
    {"replace", [](Env& e) { e.ReplaceFile(kDb, "C:\\Data\\Nová.mdb"); }},
    {"be replaced by", [](Env& e) { e.ReplaceFile("C:\\Data\\Nová.mdb", kDb); }},
};

class HoldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Put("drive_c/Data/Halvora.mdb", "databáza");
    root_.Put("drive_c/Data/Nová.mdb", "nová");
    other_ = NewHostEnv(root_.Root());
  }

  // Every change of the file fails as in use, naming it, and leaves it as it was; reading and
  // copying from it still work.
  void ExpectInUse(Env& env) {
    for (const Change& change : kChanges) {
      try {
        change.run(env);
        ADD_FAILURE() << "a held file let " << change.what << " through";
      } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kErrPathFileAccess) << change.what << ": " << e.Description();
        EXPECT_NE(e.Description().find("C:\\Data\\"), std::string::npos) << e.Description();
      }
    }
    EXPECT_EQ(env.ReadFile(kDb), "databáza");
    env.CopyFile(kDb, "C:\\Data\\Zaloha_Halvora.mdb", false);
    EXPECT_EQ(root_.Get("drive_c/Data/Zaloha_Halvora.mdb"), "databáza");
    EXPECT_EQ(root_.Get("drive_c/Data/Halvora.mdb"), "databáza");
    EXPECT_EQ(root_.Get("drive_c/Data/Nová.mdb"), "nová");
  }

  testing::TempRoot root_;
  std::unique_ptr<Env> other_;
};

TEST_F(HoldTest, HeldFileIsInUseForEveryEnvUntilTheLastHoldEnds) {
  auto first = root_.Env().HoldFile(kDb);
  auto second = other_->HoldFile("c:\\data\\HALVORA.MDB");
  ExpectInUse(*other_);
  first.reset();
  ExpectInUse(root_.Env());
  second.reset();
  root_.Env().MoveFile(kDb, "C:\\Data\\Premenovaná.mdb");
  EXPECT_EQ(root_.Get("drive_c/Data/Premenovaná.mdb"), "databáza");
}

TEST_F(HoldTest, FileOpenInAnotherProgramIsInUseUntilItEnds) {
  const auto holder = testing::OtherProcess::Holding(root_.DriveC() / "Data" / "Halvora.mdb");
  ExpectInUse(root_.Env());
  holder->End();
  root_.Env().DeleteFile(kDb);
  EXPECT_FALSE(root_.Env().FileExists(kDb));
}

TEST_F(HoldTest, HoldingAMissingFileFails) {
  EXPECT_THROW(root_.Env().HoldFile("C:\\Data\\Nie.mdb"), Error);
}

}  // namespace
}  // namespace halv::platform
