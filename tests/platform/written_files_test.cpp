// What the program puts in place of a file is that file's again (owner, group, mode), a new entry
// is its folder owner's; a write killed half way leaves nothing that a later write keeps; a full
// disk names the file being written. The ownership and full-disk cases need root, as an
// installation upgraded for its user by root does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/error.h"
#include "support/temp_root.h"

namespace halv::platform {
namespace {
namespace fs = std::filesystem;

constexpr uid_t kFolderUid = 12345;
constexpr gid_t kFolderGid = 12346;
constexpr uid_t kFileUid = 23456;
constexpr gid_t kFileGid = 23457;

struct stat StatOf(const fs::path& host) {
  struct stat st {};
  EXPECT_EQ(::lstat(host.c_str(), &st), 0) << host;
  return st;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(WrittenFilesTest, ReplacedFilesKeepOwnerGroupAndModeAndNewOnesTakeTheFolders) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "giving files away needs root";
  struct Case {
    const char* label;
    std::function<void(Env&)> op;
    const char* entry;  // below C:\H
    uid_t uid;
    gid_t gid;
    mode_t mode;  // 0: what the mask gives
  } cases[] = {
      {"copy onto a file", [](Env& e) { e.CopyFile("C:\\Zdroj\\nový.txt", "C:\\H\\starý.txt", false); },
       "starý.txt", kFileUid, kFileGid, 0750},
      {"copy of a read-only file onto a file",
       [](Env& e) { e.CopyFile("C:\\Zdroj\\chránený.txt", "C:\\H\\starý.txt", false); }, "starý.txt",
       kFileUid, kFileGid, 0550},
      {"copy to a new name", [](Env& e) { e.CopyFile("C:\\Zdroj\\nový.txt", "C:\\H\\iný.txt", false); },
       "iný.txt", kFolderUid, kFolderGid, 0600},
      {"write over a file", [](Env& e) { e.WriteFile("C:\\H\\starý.txt", "x"); }, "starý.txt", kFileUid,
       kFileGid, 0750},
      {"write a new file", [](Env& e) { e.WriteFile("C:\\H\\iný.txt", "x"); }, "iný.txt", kFolderUid,
       kFolderGid, 0},
      {"settings written into a file",
       [](Env& e) { e.WriteProfileString("S", "k", "v", "C:\\H\\starý.txt"); }, "starý.txt", kFileUid,
       kFileGid, 0750},
      {"replace a file", [](Env& e) { e.ReplaceFile("C:\\H\\starý.txt", "C:\\Zdroj\\nový.txt"); },
       "starý.txt", kFileUid, kFileGid, 0750},
      {"replace into a new name", [](Env& e) { e.ReplaceFile("C:\\H\\iný.txt", "C:\\Zdroj\\nový.txt"); },
       "iný.txt", kFolderUid, kFolderGid, 0600},
      {"append to a new file", [](Env& e) { e.AppendFile("C:\\H\\Upg.log", "x"); }, "Upg.log", kFolderUid,
       kFolderGid, 0},
      {"make a folder", [](Env& e) { e.CreateFolder("C:\\H\\Nový"); }, "Nový", kFolderUid, kFolderGid, 0},
  };
  for (const Case& c : cases) {
    testing::TempRoot root;
    const fs::path folder = root.DriveC() / "H";
    const fs::path old_file = root.Put("drive_c/H/starý.txt", "starý");
    const fs::path source = root.Put("drive_c/Zdroj/nový.txt", "nový");
    const fs::path read_only = root.Put("drive_c/Zdroj/chránený.txt", "chránený");
    ASSERT_EQ(::chown(folder.c_str(), kFolderUid, kFolderGid), 0);
    ASSERT_EQ(::chown(old_file.c_str(), kFileUid, kFileGid), 0);
    ASSERT_EQ(::chmod(old_file.c_str(), 0750), 0);
    ASSERT_EQ(::chmod(source.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
    c.op(root.Env());
    const struct stat st = StatOf(folder / c.entry);
    EXPECT_EQ(st.st_uid, c.uid) << c.label;
    EXPECT_EQ(st.st_gid, c.gid) << c.label;
    if (c.mode != 0) {
      EXPECT_EQ(st.st_mode & 07777, c.mode) << c.label;
    }
  }
}

// True while the process has a file open in `folder` other than `except`: the file a copy writes
// into before it takes the target's name.
bool WritesInto(pid_t pid, const fs::path& folder, const fs::path& except) {
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const fs::path open = fs::read_symlink(fd.path(), ec);
    if (!ec && open.parent_path() == folder && open != except)
      return true;
  }
  return false;
}

TEST(WrittenFilesTest, AReplacementKilledHalfWayLeavesNothingThatALaterWriteKeeps) {
  testing::TempRoot root;
  const std::string big(8 << 20, 'n');
  root.Put("drive_c/Zdroj/veľký.bin", big);
  const fs::path target = root.Put("drive_c/H/cieľ.bin", "starý");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Replaces the target again and again, until it is killed in the middle of one.
    const std::unique_ptr<Env> env = NewHostEnv(root.Root());
    for (;;)
      env->CopyFile("C:\\Zdroj\\veľký.bin", "C:\\H\\cieľ.bin", false);
  }
  bool caught = false;
  for (int i = 0; i < 200000 && !caught; ++i)
    caught = WritesInto(child, target.parent_path(), target);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  ASSERT_TRUE(caught) << "the copy was never seen at work";
  // A later run's first write into the folder.
  root.Env().WriteFile("C:\\H\\iný.txt", "x");
  EXPECT_EQ(Names(target.parent_path()), (std::set<std::string>{"cieľ.bin", "iný.txt"}));
  const std::string now = root.Get("drive_c/H/cieľ.bin");
  EXPECT_TRUE(now == "starý" || now == big) << now.size() << " bytes";
}

TEST(WrittenFilesTest, AWriteRemovesTheTemporaryFilesOfKilledRunsAndNothingElse) {
  testing::TempRoot root;
  root.Put("drive_c/H/.halv-tmp-zvysok", "pozostatok zabitého behu");
  root.Put("drive_c/H/.halv-tmp-zivy123", "súbor, ktorý práve niekto píše");
  root.Put("drive_c/H/.halv-iný", "nie je náš");
  root.Put("drive_c/cudzí.txt", "cudzí");
  fs::create_symlink(root.DriveC() / "cudzí.txt", root.DriveC() / "H/.halv-tmp-odkaz");
  root.Put("drive_c/Iný/.halv-tmp-inde", "iný priečinok");
  // A live writer holds its temporary file locked.
  const int live = ::open((root.DriveC() / "H/.halv-tmp-zivy123").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  root.Put("drive_c/Zdroj/a.txt", "a");
  root.Env().CopyFile("C:\\Zdroj\\a.txt", "C:\\H\\a.txt", false);
  ::close(live);
  EXPECT_EQ(Names(root.DriveC() / "H"),
            (std::set<std::string>{"a.txt", ".halv-tmp-zivy123", ".halv-iný", ".halv-tmp-odkaz"}));
  EXPECT_EQ(root.Get("drive_c/cudzí.txt"), "cudzí");
  EXPECT_EQ(Names(root.DriveC() / "Iný"), std::set<std::string>{".halv-tmp-inde"});
}

// Runs `work` in a child with a small disk of its own (tmpfs of `size`) as each of `drives` ("f:"),
// in a mount namespace of its own, so the disks go with the child; answers what `work` answered,
// or "skip" when the child may not mount.
std::string WithOwnDisks(const testing::TempRoot& root, const std::vector<std::string>& drives,
                         const std::string& size, const std::function<std::string(Env&)>& work) {
  for (const std::string& drive : drives)
    fs::create_directories(root.Root() / "dosdevices" / drive);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0)
    return "no pipe";
  const pid_t child = ::fork();
  if (child < 0)
    return "no child";
  if (child == 0) {
    std::string answer = "skip";
    bool mounted =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    for (const std::string& drive : drives) {
      mounted = mounted && ::mount("tmpfs", (root.Root() / "dosdevices" / drive).c_str(), "tmpfs", 0,
                                   ("size=" + size).c_str()) == 0;
    }
    if (mounted) {
      const std::unique_ptr<Env> env = NewHostEnv(root.Root());
      answer = work(*env);
    }
    (void)!::write(pipe_fds[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  ::waitpid(child, nullptr, 0);
  return answer;
}

TEST(WrittenFilesTest, AFullDiskNamesTheFileBeingWritten) {
  testing::TempRoot root;
  root.Put("drive_c/Zdroj/veľký.bin", std::string(256 * 1024, 'x'));
  const std::string answer = WithOwnDisks(root, {"f:"}, "64k", [](Env& env) {
    std::string said;
    for (const auto& op : std::vector<std::function<void()>>{
             [&] { env.CopyFile("C:\\Zdroj\\veľký.bin", "F:\\kópia.bin", false); },
             [&] { env.WriteFile("F:\\zápis.bin", std::string(256 * 1024, 'y')); }}) {
      try {
        op();
        said += "no error\n";
      } catch (const Error& e) {
        said += std::to_string(e.Number()) + " " + e.Description() + "\n";
      }
    }
    return said;
  });
  if (answer == "skip")
    GTEST_SKIP() << "a disk of a chosen size needs root";
  EXPECT_EQ(answer,
            "61 Na disku nie je dosť miesta pre F:\\kópia.bin.\n"
            "61 Na disku nie je dosť miesta pre F:\\zápis.bin.\n");
}

// Between two disks the kernel copies nothing itself (copy_file_range refuses with EXDEV): the
// copy goes through a buffer and is the same as one on a single disk, bytes, time and read-only
// state alike, also for a file of many buffers and over an existing target.
TEST(WrittenFilesTest, ACopyBetweenDisksIsWhole) {
  testing::TempRoot root;
  std::string big;
  for (int i = 0; big.size() < (3 << 20) + 12345; ++i)
    big += std::to_string(i) + ";";
  root.Put("drive_c/Zdroj/veľký.bin", big);
  const fs::path read_only = root.Put("drive_c/Zdroj/chránený.txt", "chránený");
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
  const std::string answer = WithOwnDisks(root, {"f:", "g:"}, "16m", [&](Env& env) {
    env.CopyFile("C:\\Zdroj\\veľký.bin", "G:\\veľký.bin", false);
    env.CopyFile("C:\\Zdroj\\chránený.txt", "G:\\chránený.txt", false);
    env.WriteFile("F:\\veľký.bin", "starý obsah");
    struct Case {
      const char* source;
      const char* target;
    } cases[] = {
        {"G:\\veľký.bin", "F:\\nový.bin"},
        {"G:\\veľký.bin", "F:\\veľký.bin"},
        {"G:\\chránený.txt", "F:\\chránený.txt"},
        {"C:\\Zdroj\\veľký.bin", "F:\\z C.bin"},
    };
    std::string said;
    for (const Case& c : cases) {
      try {
        env.CopyFile(c.source, c.target, false);
        const struct stat from = StatOf(env.HostPath(c.source));
        const struct stat to = StatOf(env.HostPath(c.target));
        const bool same = env.ReadFile(c.source) == env.ReadFile(c.target) &&
                          from.st_mtim.tv_sec == to.st_mtim.tv_sec &&
                          from.st_mtim.tv_nsec == to.st_mtim.tv_nsec &&
                          (env.GetFileAttributes(c.source) & kAttrReadOnly) ==
                              (env.GetFileAttributes(c.target) & kAttrReadOnly);
        said += std::string(c.target) + (same ? " same\n" : " differs\n");
      } catch (const Error& e) {
        said += std::string(c.target) + " " + e.Description() + "\n";
      }
    }
    return said;
  });
  if (answer == "skip")
    GTEST_SKIP() << "disks of their own need root";
  EXPECT_EQ(answer,
            "F:\\nový.bin same\n"
            "F:\\veľký.bin same\n"
            "F:\\chránený.txt same\n"
            "F:\\z C.bin same\n");
}

}  // namespace
}  // namespace halv::platform
