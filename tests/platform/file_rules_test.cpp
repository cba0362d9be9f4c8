// The Windows rules hold even for root, which the host alone would let through.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/error.h"
#include "support/temp_root.h"

namespace halv::platform {
namespace {
namespace fs = std::filesystem;

// A host path from UTF-8, as it must be built where narrow paths are in the ANSI code page.
fs::path Utf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

class FileRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Put("drive_c/Halvora/new.txt", "new");
    root_.Put("drive_c/Halvora/old.txt", "old");
    root_.Put("drive_c/Halvora/.hidden.txt", "hidden");
  }
  void MakeReadOnly(const std::string& p) { env().SetFileAttributes(p, kAttrReadOnly); }
  Env& env() { return root_.Env(); }
  std::string Host(const std::string& rel) { return root_.Get("drive_c/Halvora/" + rel); }

  // Runs `op`, expects an Error with `number` whose description names `path`.
  void ExpectError(const std::function<void()>& op, long number, const std::string& path) {
    try {
      op();
      ADD_FAILURE() << "no error for " << path;
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), number) << e.Description();
      EXPECT_NE(e.Description().find(path), std::string::npos) << e.Description();
    }
  }

  testing::TempRoot root_;
};

TEST_F(FileRulesTest, RefusesWhatWindowsRefuses) {
  const std::string dir = "C:\\Halvora\\";
  MakeReadOnly(dir + "old.txt");
  ExpectError([&] { env().CopyFile(dir + "new.txt", dir + "old.txt", false); }, kErrPermissionDenied,
              dir + "old.txt");
  ExpectError([&] { env().CopyFile(dir + "new.txt", dir + ".hidden.txt", false); }, kErrPermissionDenied,
              dir + ".hidden.txt");
  ExpectError([&] { env().WriteFile(dir + "old.txt", "x"); }, kErrPermissionDenied, dir + "old.txt");
  ExpectError([&] { env().DeleteFile(dir + "old.txt"); }, kErrPermissionDenied, dir + "old.txt");
  ExpectError([&] { env().MoveFile(dir + "new.txt", dir + "OLD.TXT"); }, kErrFileExists, dir + "OLD.TXT");
  ExpectError([&] { env().CopyFile(dir + "new.txt", dir + "old.txt", true); }, kErrFileExists,
              dir + "old.txt");
  ExpectError([&] { env().CopyFile(dir + "chyba.txt", dir + "x.txt", false); }, kErrFileNotFound,
              dir + "chyba.txt");
  ExpectError([&] { env().CopyFile(dir + "new.txt", dir + "Nie\\x.txt", false); }, kErrPathNotFound,
              dir + "Nie\\x.txt");
  ExpectError([&] { env().CopyFile(dir + "new.txt", dir + "NEW.txt", false); }, kErrPathFileAccess,
              dir + "NEW.txt");
  ExpectError([&] { env().ReplaceFile(dir + "old.txt", dir + "new.txt"); }, kErrPermissionDenied,
              dir + "old.txt");
  EXPECT_EQ(Host("old.txt"), "old");
  EXPECT_EQ(Host("new.txt"), "new");
  EXPECT_EQ(Host(".hidden.txt"), "hidden");
}

TEST_F(FileRulesTest, ArchiveOnlyClearsReadOnlyAndAttributesFollowTheName) {
  const std::string file = "C:\\Halvora\\old.txt";
  EXPECT_EQ(env().GetFileAttributes(file), kAttrArchive);
  MakeReadOnly(file);
  EXPECT_EQ(env().GetFileAttributes(file), kAttrArchive | kAttrReadOnly);
  env().SetFileAttributes(file, kAttrArchive);
  EXPECT_EQ(env().GetFileAttributes(file), kAttrArchive);
  env().DeleteFile(file);
  EXPECT_FALSE(env().FileExists(file));
  EXPECT_EQ(env().GetFileAttributes("C:\\Halvora\\.hidden.txt"), kAttrArchive | kAttrHidden);
  EXPECT_EQ(env().GetFileAttributes("C:\\Halvora"), kAttrDirectory);
}

TEST_F(FileRulesTest, CopyKeepsContentsReadOnlyStateAndTimeAndLeavesNoTemporaryFile) {
  const std::string dir = "C:\\Halvora\\";
  const fs::path src = root_.DriveC() / "Halvora/new.txt";
  const auto when = fs::last_write_time(src) - std::chrono::hours(48);
  fs::last_write_time(src, when);
  MakeReadOnly(dir + "new.txt");
  env().CopyFile(dir + "NEW.TXT", dir + "kópia.txt", false);
  EXPECT_EQ(Host("kópia.txt"), "new");
  EXPECT_EQ(env().GetFileAttributes(dir + "kópia.txt") & kAttrReadOnly, kAttrReadOnly);
  EXPECT_EQ(fs::last_write_time(root_.DriveC() / Utf8("Halvora/kópia.txt")), when);
  env().CopyFile(dir + "new.txt", dir + "old.txt", false);  // overwrite a writable file
  EXPECT_EQ(Host("old.txt"), "new");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_.DriveC() / "Halvora"))
    ++entries;
  EXPECT_EQ(entries, 4u);  // new, old, .hidden, kópia
}

TEST_F(FileRulesTest, RenamesFilesAndFoldersWithoutReplacing) {
  const std::string dir = "C:\\Halvora\\";
  env().MoveFile(dir + "new.txt", dir + "Nový.txt");
  EXPECT_TRUE(fs::exists(root_.DriveC() / Utf8("Halvora/Nový.txt")));
  env().MoveFile(dir + "nový.txt", dir + "NOVÝ.TXT");  // a change of letter case only
  // The folder's own entry names show the change; asking for a name would not on a host that
  // finds names without regard to case.
  std::vector<fs::path> names;
  for (const auto& e : fs::directory_iterator(root_.DriveC() / "Halvora"))
    names.push_back(e.path().filename());
  EXPECT_NE(std::find(names.begin(), names.end(), Utf8("NOVÝ.TXT")), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), Utf8("Nový.txt")), names.end());
  env().CreateFolder(dir + "Temp");
  env().MoveFile(dir + "temp", dir + "Upg");
  EXPECT_TRUE(env().FolderExists(dir + "UPG"));
  env().ReplaceFile(dir + "old.txt", dir + "NOVÝ.TXT");
  EXPECT_EQ(Host("old.txt"), "new");
  EXPECT_FALSE(env().FileExists(dir + "NOVÝ.TXT"));
}

TEST_F(FileRulesTest, CreatesOneFolderLevelAndRemovesOnlyEmptyFolders) {
  ExpectError([&] { env().CreateFolder("C:\\Halvora\\A\\B"); }, kErrPathNotFound, "C:\\Halvora\\A\\B");
  env().CreateFolder("C:\\Halvora\\A");
  env().CreateFolder("C:\\Halvora\\a\\B");
  EXPECT_TRUE(env().FolderExists("C:\\HALVORA\\A\\b"));
  EXPECT_FALSE(env().FileExists("C:\\HALVORA\\A\\b"));
  ExpectError([&] { env().CreateFolder("C:\\Halvora\\A"); }, kErrPathFileAccess, "C:\\Halvora\\A");
  ExpectError([&] { env().RemoveFolder("C:\\Halvora\\A"); }, kErrPathFileAccess, "C:\\Halvora\\A");
  env().RemoveFolder("C:\\Halvora\\A\\B");
  env().RemoveFolder("C:\\Halvora\\A");
  EXPECT_FALSE(env().FolderExists("C:\\Halvora\\A"));
}

TEST_F(FileRulesTest, WritesAndAppendsWholeFiles) {
  const std::string file = "C:\\Halvora\\Upg.log";
  env().AppendFile(file, "a\r\n");
  env().AppendFile(file, "b\r\n");
  EXPECT_EQ(env().ReadFile(file), "a\r\nb\r\n");
  env().WriteFile(file, "nové");
  EXPECT_EQ(env().ReadFile("c:\\halvora\\upg.LOG"), "nové");
  MakeReadOnly(file);
  ExpectError([&] { env().AppendFile(file, "x"); }, kErrPermissionDenied, file);
  ExpectError([&] { env().ReadFile("C:\\Halvora\\nie.txt"); }, kErrFileNotFound, "C:\\Halvora\\nie.txt");
}

}  // namespace
}  // namespace halv::platform
