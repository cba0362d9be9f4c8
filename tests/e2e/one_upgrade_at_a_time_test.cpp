// One upgrade per installation: a second HalvUpgr.exe on an installation that an upgrade holds
// changes nothing and ends as not done; a lock file left by a killed run holds nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <vector>

#include "demo_prefix.h"
#include "platform/env.h"

namespace halv {
namespace {
namespace fs = std::filesystem;

// The same file that the tests look for on the host as HalvUpgr.lock under demo.Install(); the two
// spellings must stay in step, or the existence checks look at another file.
constexpr const char* kLock = "C:\\KORVEN\\Halvora\\HalvUpgr.lock";

// The names whose entries differ, so that a failure names files instead of printing them.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  // Two passes, so that no name is listed twice: the first finds entries gone or with other bytes,
  // the second only those added. From {a:1, b:2} to {b:3, c:4} the result is a, b, c.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    if (it == after.end() || it->second != bytes)
      names.push_back(name);
  }
  for (const auto& [name, bytes] : after) {
    if (before.count(name) == 0)
      names.push_back(name);
  }
  return names;
}

std::vector<std::string> Upgrade(const testing::DemoPrefix& demo) {
  return {(demo.Distribution() / "HalvUpgr.exe").string(), "/A", "/X"};
}

TEST(OneUpgradeAtATimeTest, SecondUpgradeOfAHeldInstallationChangesNothing) {
  testing::DemoPrefix demo;
  const std::unique_ptr<platform::Env> env = platform::NewHostEnv(demo.Prefix());
  std::unique_ptr<platform::FileLock> running = env->TryLockFile(kLock);
  ASSERT_TRUE(running);
  // Taken while the lock is already held, so that whatever taking it puts on the drive is not
  // counted as a change.
  const auto before = demo.DriveC();

  const testing::Outcome second = demo.Run(Upgrade(demo));
  EXPECT_EQ(second.exit_code, 1) << second.out << second.err;
  EXPECT_NE(second.out.find("Upgrade produktu Halvora už prebieha."), std::string::npos) << second.out;
  EXPECT_EQ(Changed(before, demo.DriveC()), std::vector<std::string>{});

  // The same command now succeeds, which ties the refusal above to the held lock and not to the
  // installation.
  running.reset();
  const testing::Outcome after = demo.Run(Upgrade(demo));
  EXPECT_EQ(after.exit_code, 0) << after.out << after.err;
  EXPECT_FALSE(fs::exists(demo.Install() / "HalvUpgr.lock"));
}

TEST(OneUpgradeAtATimeTest, LockFileOfAKilledRunDoesNotBlock) {
  testing::DemoPrefix demo;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  // The child stays in pause() until SIGKILL, so the lock's destructor never runs and cannot tidy
  // up.
  if (killed == 0) {
    const std::unique_ptr<platform::Env> env = platform::NewHostEnv(demo.Prefix());
    const std::unique_ptr<platform::FileLock> lock = env->TryLockFile(kLock);
    (void)!::write(ready[1], lock ? "y" : "n", 1);
    ::pause();
    ::_exit(0);
  }
  // Blocks until the child has tried the lock, so the kill cannot come too early; 'n' would mean
  // it was not obtained.
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  ::kill(killed, SIGKILL);
  // Once the child is reaped, its descriptors are closed and it can hold nothing when the upgrade
  // starts.
  int status = 0;
  ::waitpid(killed, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // Without a leftover file the run below would prove nothing.
  ASSERT_TRUE(fs::exists(demo.Install() / "HalvUpgr.lock"));

  const testing::Outcome run = demo.Run(Upgrade(demo));
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Upgrade produktu Halvora prebehol úspešne."), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(demo.Install() / "HalvUpgr.lock"));
}

}  // namespace
}  // namespace halv
