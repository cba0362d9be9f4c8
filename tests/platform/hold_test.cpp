// A held file (an open database) is in use for every handle, in this process and in others.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/env.h"
#include "platform/error.h"
#include "support/temp_root.h"

namespace halv::platform {
namespace {

constexpr const char* kDb = "C:\\Data\\Halvora.mdb";

class HoldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Put("drive_c/Data/Halvora.mdb", "databáza");
    root_.Put("drive_c/Data/Nová.mdb", "nová");
    other_ = NewHostEnv(root_.Root());
  }

  // Every way of changing the file fails with a sharing violation; copying from it works.
  void ExpectInUse(Env& env) {
    for (auto op : {+[](Env& e) { e.DeleteFile(kDb); }, +[](Env& e) { e.MoveFile(kDb, "C:\\Data\\x.mdb"); },
                    +[](Env& e) { e.CopyFile("C:\\Data\\Nová.mdb", kDb, false); },
                    +[](Env& e) { e.WriteFile(kDb, "x"); },
                    +[](Env& e) { e.ReplaceFile(kDb, "C:\\Data\\Nová.mdb"); }}) {
      try {
        op(env);
        ADD_FAILURE() << "a held file was changed";
      } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kErrPathFileAccess) << e.Description();
        EXPECT_NE(e.Description().find("C:\\Data\\"), std::string::npos) << e.Description();
      }
    }
    env.CopyFile(kDb, "C:\\Data\\Zaloha_Halvora.mdb", false);
    EXPECT_EQ(root_.Get("drive_c/Data/Zaloha_Halvora.mdb"), "databáza");
    EXPECT_EQ(root_.Get("drive_c/Data/Halvora.mdb"), "databáza");
  }

  testing::TempRoot root_;
  std::unique_ptr<Env> other_;
};

TEST_F(HoldTest, HeldFileIsInUseForEveryHandleUntilTheLastHoldEnds) {
  auto first = root_.Env().HoldFile(kDb);
  auto second = other_->HoldFile("c:\\data\\HALVORA.MDB");
  ExpectInUse(*other_);
  first.reset();
  ExpectInUse(root_.Env());
  second.reset();
  root_.Env().MoveFile(kDb, "C:\\Data\\Premenovaná.mdb");
  EXPECT_TRUE(root_.Env().FileExists("C:\\Data\\Premenovaná.mdb"));
}

TEST_F(HoldTest, HoldOfAnotherProcessCounts) {
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open((root_.DriveC() / "Data/Halvora.mdb").c_str(), O_RDONLY);
    ::flock(fd, LOCK_SH);
    char c = 'r';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ExpectInUse(root_.Env());
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  root_.Env().DeleteFile(kDb);
  EXPECT_FALSE(root_.Env().FileExists(kDb));
}

TEST_F(HoldTest, HoldingAMissingFileFails) {
  EXPECT_THROW(root_.Env().HoldFile("C:\\Data\\Nie.mdb"), Error);
}

}  // namespace
}  // namespace halv::platform
