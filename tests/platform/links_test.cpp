// A symbolic link is removed as the link and never written through: whatever it reaches, outside
// the namespace too, stays byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/env.h"
#include "platform/error.h"
#include "support/temp_root.h"

namespace halv::platform {
namespace {
namespace fs = std::filesystem;

class LinksTest : public ::testing::Test {
 protected:
  // C:\H holds a plain file and three links: to a folder outside the namespace, to a file in it,
  // and to nothing.
  void SetUp() override {
    root_.Put("decoy/a.txt", "cudzí a");
    root_.Put("decoy/Sub/b.txt", "cudzí b");
    root_.Put("drive_c/H/new.txt", "nový");
    fs::create_directory_symlink(Decoy(), root_.DriveC() / "H/ext");
    fs::create_symlink(Decoy() / "a.txt", root_.DriveC() / "H/file.txt");
    fs::create_symlink(Decoy() / "missing.txt", root_.DriveC() / "H/broken.txt");
  }
  fs::path Decoy() const { return root_.Root() / "decoy"; }
  std::map<std::string, std::string> DecoyTree() const {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(Decoy())) {
      const std::string name = entry.path().lexically_relative(Decoy()).generic_string();
      tree[name] = entry.is_directory() ? "/" : root_.Get("decoy/" + name);
      tree[name] += " " + std::to_string(static_cast<int>(entry.status().permissions()));
    }
    return tree;
  }
  bool IsLink(const std::string& below_h) const { return fs::is_symlink(root_.DriveC() / "H" / below_h); }
  Env& env() { return root_.Env(); }

  testing::TempRoot root_;
};

TEST_F(LinksTest, AttributesShowALinkAsALinkToWhatItReaches) {
  EXPECT_EQ(env().GetFileAttributes("C:\\H\\ext"), kAttrReparsePoint | kAttrDirectory);
  EXPECT_EQ(env().GetFileAttributes("C:\\H\\FILE.txt"), kAttrReparsePoint | kAttrArchive);
  EXPECT_EQ(env().GetFileAttributes("C:\\H\\broken.txt"), kAttrReparsePoint | kAttrArchive);
  EXPECT_EQ(env().GetFileAttributes("C:\\H\\new.txt"), kAttrArchive);
  fs::permissions(Decoy() / "a.txt", fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(env().GetFileAttributes("C:\\H\\file.txt"), kAttrReparsePoint | kAttrArchive | kAttrReadOnly);
  // Listing still shows the link as what it reaches, as Windows lists a junction as a folder.
  EXPECT_EQ(env().ListFolders("C:\\H", "*"), std::vector<std::string>{"ext"});
}

TEST_F(LinksTest, DeletesTheLinkNeverWhatItReachesAndWritesNothingThroughIt) {
  const std::map<std::string, std::string> decoy = DecoyTree();
  struct Case {
    const char* label;
    std::function<void(Env&)> op;
    long error;        // 0: succeeds
    std::string link;  // below C:\H
    bool link_stays;
  } cases[] = {
      {"delete a file link", [](Env& e) { e.DeleteFile("C:\\H\\file.txt"); }, 0, "file.txt", false},
      {"delete a broken link", [](Env& e) { e.DeleteFile("C:\\H\\broken.txt"); }, 0, "broken.txt", false},
      {"delete a folder link as a file", [](Env& e) { e.DeleteFile("C:\\H\\ext"); }, kErrPathFileAccess,
       "ext", true},
      {"remove a folder link", [](Env& e) { e.RemoveFolder("C:\\H\\Ext"); }, 0, "ext", false},
      {"remove a file link as a folder", [](Env& e) { e.RemoveFolder("C:\\H\\file.txt"); }, kErrPathNotFound,
       "file.txt", true},
      {"make a file link read-only", [](Env& e) { e.SetFileAttributes("C:\\H\\file.txt", kAttrReadOnly); }, 0,
       "file.txt", true},
      {"copy onto a file link", [](Env& e) { e.CopyFile("C:\\H\\new.txt", "C:\\H\\file.txt", false); },
       kErrPathFileAccess, "file.txt", true},
      {"copy onto a broken link", [](Env& e) { e.CopyFile("C:\\H\\new.txt", "C:\\H\\broken.txt", false); },
       kErrPathFileAccess, "broken.txt", true},
      {"write a file link", [](Env& e) { e.WriteFile("C:\\H\\file.txt", "x"); }, kErrPathFileAccess,
       "file.txt", true},
      {"write a broken link", [](Env& e) { e.WriteFile("C:\\H\\broken.txt", "x"); }, kErrPathFileAccess,
       "broken.txt", true},
      {"append to a file link", [](Env& e) { e.AppendFile("C:\\H\\file.txt", "x"); }, kErrPathFileAccess,
       "file.txt", true},
      {"append to a broken link", [](Env& e) { e.AppendFile("C:\\H\\broken.txt", "x"); }, kErrPathFileAccess,
       "broken.txt", true},
      {"replace a file link", [](Env& e) { e.ReplaceFile("C:\\H\\file.txt", "C:\\H\\new.txt"); },
       kErrPathFileAccess, "file.txt", true},
      {"replace with a file link", [](Env& e) { e.ReplaceFile("C:\\H\\new.txt", "C:\\H\\file.txt"); },
       kErrPathFileAccess, "file.txt", true},
      {"write a profile string through a link",
       [](Env& e) { e.WriteProfileString("S", "k", "v", "C:\\H\\file.txt"); }, kErrPathFileAccess, "file.txt",
       true},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_.DriveC() / "H");
    fs::remove_all(Decoy());
    SetUp();
    try {
      c.op(env());
      EXPECT_EQ(c.error, 0) << c.label;
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), c.error) << c.label << ": " << e.Description();
      EXPECT_NE(e.Description().find("C:\\H\\"), std::string::npos) << c.label << ": " << e.Description();
    }
    EXPECT_EQ(IsLink(c.link), c.link_stays) << c.label;
    EXPECT_EQ(DecoyTree(), decoy) << c.label;
    EXPECT_EQ(root_.Get("drive_c/H/new.txt"), "nový") << c.label;
  }
}

TEST_F(LinksTest, LinkInThePlaceOfALockFileIsAnErrorAndWhatItReachesStaysAsItWas) {
  const fs::path lock = root_.DriveC() / "H/HalvUpgr.lock";
  const fs::path outside = root_.Root() / "outside";
  for (const bool target_exists : {false, true}) {
    if (target_exists)
      root_.Put("outside", "cudzí");
    fs::remove(lock);
    fs::create_symlink(outside, lock);
    EXPECT_THROW(env().TryLockFile("C:\\H\\HalvUpgr.lock"), Error) << target_exists;
    EXPECT_EQ(fs::exists(outside), target_exists);
    EXPECT_TRUE(fs::is_symlink(lock));
  }
  EXPECT_EQ(root_.Get("outside"), "cudzí");
}

}  // namespace
}  // namespace halv::platform
