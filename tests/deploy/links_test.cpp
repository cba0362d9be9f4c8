// Deleting the old libraries, emptying the payload folder and copying HalvDir never go through a
// symbolic link: the links go (or the copy refuses them), and the decoy folder outside the
// installation that they reach keeps every byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "deploy/deploy_fixture.h"
#include "deploy/halv_dir.h"
#include "deploy/libraries.h"
#include "deploy/source_folder.h"
#include "platform/error.h"

namespace halv::deploy {
namespace {
namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

class LinksTest : public DeployTest {
 protected:
  // A folder outside drive C with files and a subfolder, and the links that reach into it.
  void MakeDecoy(const std::map<std::string, std::string>& links) {
    fs::remove_all(Decoy());
    root.Put("decoy/a.txt", "cudzí a");
    root.Put("decoy/c.dll", "cudzia knižnica");
    root.Put("decoy/Sub/b.txt", "cudzí b");
    for (const auto& [below_c, reached] : links) {
      fs::create_directories(C(below_c).parent_path());
      fs::create_symlink(Decoy() / reached, C(below_c));
    }
  }
  fs::path Decoy() const { return root.Root() / "decoy"; }
  Files DecoyTree() const {
    Files tree;
    for (const auto& entry : fs::recursive_directory_iterator(Decoy())) {
      const std::string name = entry.path().lexically_relative(Decoy()).generic_string();
      tree[name] = entry.is_directory() ? "/" : root.Get("decoy/" + name);
    }
    return tree;
  }
  void PutAll(const std::string& below_c, const Files& files) {
    for (const auto& [name, bytes] : files)
      Put(below_c + name, bytes);
  }
};

const Files kDecoy = {
    {"Sub", "/"}, {"Sub/b.txt", "cudzí b"}, {"a.txt", "cudzí a"}, {"c.dll", "cudzia knižnica"}};

TEST_F(LinksTest, DeletingAndCleaningRemoveTheLinksAndNothingTheyReach) {
  struct Case {
    const char* label;
    Files files;                               // below the installation
    std::map<std::string, std::string> links;  // below the installation → below the decoy
    std::function<void(const UpgradeState&, platform::Env&)> op;
    Files after;  // the installation
  } cases[] = {
      {"old libraries",
       {{"Lib/a.dll", "a"}, {"Lib/Sub/b.dll", "b"}, {"LibNet/n.dll", "n"}, {"Halvora.exe", "program"}},
       {{"Lib/ext", ""},
        {"Lib/Sub/ext", "Sub"},
        {"LibNet/ext", ""},
        {"Lib/c.dll", "c.dll"},
        {"zlib.dll", "c.dll"}},
       DeleteOldLibs,
       {{"Halvora.exe", "program"}, {"Lib/", ""}, {"LibNet/", ""}, {"Temp/", ""}, {"Temp/Upg/", ""}}},
      {"payload folder",
       {{"Temp/Upg/Upg.ini", "[Upg]"}, {"Temp/Upg/HalvDir/Lib/x.dll", "x"}},
       {{"Temp/Upg/ext", ""}, {"Temp/Upg/HalvDir/ext", "Sub"}, {"Temp/Upg/a.txt", "a.txt"}},
       CleanSourceFolder,
       {{"Temp/", ""}, {"Temp/Upg/", ""}}},
  };
  for (const Case& c : cases) {
    Reset();
    PutAll(kInstall, c.files);
    std::map<std::string, std::string> links;
    for (const auto& [below, reached] : c.links)
      links[kInstall + below] = reached;
    MakeDecoy(links);
    c.op(state, root.Env());
    EXPECT_EQ(Tree(kInstall), c.after) << c.label;
    EXPECT_EQ(DecoyTree(), kDecoy) << c.label;
  }
}

TEST_F(LinksTest, CopyHalvDirTakesNothingInThroughALinkAndWritesNothingOutThroughOne) {
  struct Case {
    const char* label;
    std::map<std::string, std::string> links;  // below the installation → below the decoy
    std::string failure;
    Files after;  // the installation outside Temp; a link shows as what it reaches
  } cases[] = {
      {"a linked folder in the payload",
       {{"Temp/Upg/HalvDir/Lib/Cudzí", ""}},
       "C:\\KORVEN\\Halvora\\Temp\\Upg\\HalvDir\\Lib\\Cudzí je symbolický odkaz; kopírovanie odkazy "
       "nenasleduje.",
       {{"Lib/", ""}, {"Lib/Nová.dll", "nová"}}},
      {"a linked file in the payload",
       {{"Temp/Upg/HalvDir/cudzí.dll", "c.dll"}},
       "C:\\KORVEN\\Halvora\\Temp\\Upg\\HalvDir\\cudzí.dll je symbolický odkaz; kopírovanie odkazy "
       "nenasleduje.",
       {{"Lib/", ""}, {"Lib/Nová.dll", "nová"}}},
      {"a linked folder in the installation",
       {{"Lib", ""}},
       "C:\\KORVEN\\Halvora\\Lib je symbolický odkaz; kopírovanie odkazy nenasleduje.",
       {{"Lib/", ""}}},
      {"a linked file in the installation",
       {{"Lib/Nová.dll", "c.dll"}},
       "C:\\KORVEN\\Halvora\\Lib\\Nová.dll je symbolický odkaz; program cez odkazy nezapisuje ani nemaže.",
       {{"Lib/", ""}, {"Lib/Nová.dll", "cudzia knižnica"}}},
  };
  for (const Case& c : cases) {
    Reset();
    PutAll(kPayload, {{"HalvDir/Lib/Nová.dll", "nová"}});
    std::map<std::string, std::string> links;
    for (const auto& [below, reached] : c.links)
      links[kInstall + below] = reached;
    MakeDecoy(links);
    std::string failure;
    try {
      CopyHalvDir(state, root.Env());
    } catch (const Error& e) {
      failure = e.Description();
    }
    EXPECT_EQ(failure, c.failure) << c.label;
    Files installation = Tree(kInstall);
    std::erase_if(installation, [](const auto& item) { return item.first.rfind("Temp/", 0) == 0; });
    EXPECT_EQ(installation, c.after) << c.label;
    EXPECT_EQ(DecoyTree(), kDecoy) << c.label;
  }
}

}  // namespace
}  // namespace halv::deploy
