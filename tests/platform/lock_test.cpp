// A lock file has one holder at a time, in this process or another, and a holder that dies
// leaves nothing locked.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "other_process.h"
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
  fs::path LockFile() const { return root_.DriveC() / "Halvora" / "HalvUpgr.lock"; }

  testing::TempRoot root_;
  std::unique_ptr<Env> other_;
};

TEST_F(LockTest, OneHolderAtATimeAndTheFileGoesWithTheLock) {
  std::unique_ptr<FileLock> lock = root_.Env().TryLockFile(kLock);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(fs::exists(LockFile()));
  EXPECT_FALSE(root_.Env().TryLockFile(kLock));
  EXPECT_FALSE(other_->TryLockFile("c:\\HALVORA\\halvupgr.LOCK"));
  EXPECT_FALSE(testing::OtherProcess::TakingLock(root_.Root(), kLock)->Locked());
  EXPECT_THROW(other_->DeleteFile(kLock), Error);  // in use, as on Windows
  lock.reset();
  EXPECT_FALSE(fs::exists(LockFile()));
  EXPECT_TRUE(other_->TryLockFile(kLock));
}

TEST_F(LockTest, AnotherProcessHoldsItUntilItIsKilledAndItsFileLocksNothing) {
  const auto holder = testing::OtherProcess::TakingLock(root_.Root(), kLock);
  ASSERT_TRUE(holder->Locked());
  EXPECT_FALSE(root_.Env().TryLockFile(kLock));
  EXPECT_FALSE(other_->TryLockFile(kLock));
  holder->Kill();
  ASSERT_TRUE(fs::exists(LockFile()));  // left behind by the killed holder
  std::unique_ptr<FileLock> lock = root_.Env().TryLockFile(kLock);
  EXPECT_TRUE(lock);
  lock.reset();
  EXPECT_FALSE(fs::exists(LockFile()));
}

}  // namespace
}  // namespace halv::platform
