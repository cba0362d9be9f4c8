// A lock file has one holder at a time, in this process or another, and a holder that dies
// leaves nothing locked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/env.h"
#include "platform/error.h"
#include "support/temp_root.h"

namespace halv::platform {
namespace {
namespace fs = std::filesystem;

constexpr const char* kLock = "C:\\Halvora\\HalvUpgr.lock";

class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Put("drive_c/Halvora/Halvora.ini", "");
    other_ = NewHostEnv(root_.Root());
  }
  fs::path LockFile() const { return root_.DriveC() / "Halvora/HalvUpgr.lock"; }

  // Forks a process that takes the lock and waits; returns its id once it has the lock.
  pid_t ChildHoldingTheLock() {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      const std::unique_ptr<Env> env = NewHostEnv(root_.Root());
      const std::unique_ptr<FileLock> lock = env->TryLockFile(kLock);
      char c = lock ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      ::pause();
      ::_exit(0);
    }
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    ::close(ready[0]);
    ::close(ready[1]);
    return child;
  }

  testing::TempRoot root_;
  std::unique_ptr<Env> other_;
};

TEST_F(LockTest, OneHolderAtATimeAndTheFileGoesWithTheLock) {
  std::unique_ptr<FileLock> lock = root_.Env().TryLockFile(kLock);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(fs::exists(LockFile()));
  EXPECT_FALSE(root_.Env().TryLockFile(kLock));
  EXPECT_FALSE(other_->TryLockFile("c:\\HALVORA\\halvupgr.LOCK"));
  EXPECT_THROW(other_->DeleteFile(kLock), Error);  // in use, as on Windows
  lock.reset();
  EXPECT_FALSE(fs::exists(LockFile()));
  EXPECT_TRUE(other_->TryLockFile(kLock));
}

TEST_F(LockTest, AnotherProcessHoldsItUntilItIsKilledAndItsFileLocksNothing) {
  const pid_t child = ChildHoldingTheLock();
  EXPECT_FALSE(root_.Env().TryLockFile(kLock));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(fs::exists(LockFile()));  // left behind by the killed holder
  std::unique_ptr<FileLock> lock = root_.Env().TryLockFile(kLock);
  EXPECT_TRUE(lock);
  lock.reset();
  EXPECT_FALSE(fs::exists(LockFile()));
}

TEST_F(LockTest, LinkInThePlaceOfTheLockFileIsAnErrorAndItsTargetStaysAsItWas) {
  const fs::path outside = root_.Root() / "outside";
  for (const bool target_exists : {false, true}) {
    if (target_exists)
      root_.Put("outside", "cudzí");
    fs::remove(LockFile());
    fs::create_symlink(outside, LockFile());
    EXPECT_THROW(root_.Env().TryLockFile(kLock), Error) << target_exists;
    EXPECT_EQ(fs::exists(outside), target_exists);
    EXPECT_TRUE(fs::is_symlink(LockFile()));
  }
  EXPECT_EQ(root_.Get("outside"), "cudzí");
}

}  // namespace
}  // namespace halv::platform
