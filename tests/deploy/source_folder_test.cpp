// The payload folder: made, cleared of old database copies, emptied at the end.

#include "deploy/source_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "deploy/deploy_fixture.h"

namespace halv::deploy {
namespace {

using Files = std::map<std::string, std::string>;

// Every case expects the same path, so C:\KORVEN\Halvora with and without its closing backslash
// must both give C:\KORVEN\Halvora\Temp\Upg.
TEST_F(DeployTest, PrepareSourceFolderMakesTempAndUpg) {
  struct Case {
    const char* label;
    std::string target;
    bool exists;
  } cases[] = {
      {"a new installation", "C:\\KORVEN\\Halvora\\", false},
      {"folders left by an earlier run", "C:\\KORVEN\\Halvora\\", true},
      {"a target without its backslash", "C:\\KORVEN\\Halvora", false},
  };
  for (const Case& c : cases) {
    Reset();
    // Without this, a Temp folder made while setting up could satisfy the directory check below
    // even if the call created nothing.
    std::filesystem::remove_all(C("KORVEN/Halvora/Temp"));
    if (c.exists)
      Put("KORVEN/Halvora/Temp/Upg/Starý.txt", "x");
    state.gsTargetDir = c.target;
    // Emptied so that the path checked below can only come from the call.
    state.gsSourceDir = "";
    PrepareSourceFolder(state, root.Env());
    EXPECT_EQ(state.gsSourceDir, "C:\\KORVEN\\Halvora\\Temp\\Upg") << c.label;
    EXPECT_TRUE(std::filesystem::is_directory(C(kPayload))) << c.label;
  }
}

// Each # in a pattern takes exactly one digit: db#.mdb matches db1.mdb but not dbx.mdb, and
// db12.mdb needs db##.mdb. With `invert` set, the matching files are the ones kept.
TEST_F(DeployTest, DeleteMatchingFilesTakesWhatThePatternSays) {
  struct Case {
    const char* label;
    Files before;  // in the payload folder
    std::string folder;
    std::vector<std::string> patterns;  // one call each
    bool invert;
    Files after;
    std::vector<std::string> read_only = {};
  } cases[] = {
      {"old one- and two-digit database copies",
       {{"db1.mdb", "1"}, {"db12.mdb", "12"}, {"db123.mdb", "123"}, {"Halvora.mdb", "h"}},
       kSource,
       {"db#.mdb", "db##.mdb"},
       false,
       {{"db123.mdb", "123"}, {"Halvora.mdb", "h"}}},
      {"letter case ignored, folder without backslash",
       {{"DB7.MDB", "7"}, {"dbx.mdb", "x"}},
       "C:\\korven\\halvora\\temp\\upg",
       {"db#.mdb"},
       false,
       {{"dbx.mdb", "x"}}},
      {"inverted: what does not match goes",
       {{"a.mdb", "a"}, {"Upg.ini", "u"}, {"Novinky.rtf", "n"}},
       kSource,
       {"*.mdb"},
       true,
       {{"a.mdb", "a"}}},
      {"a folder of a matching name stays",
       {{"db2.mdb/", ""}},
       kSource,
       {"db#.mdb"},
       false,
       {{"db2.mdb/", ""}}},
      {"a read-only file stays, silently",
       {{"db3.mdb", "3"}},
       kSource,
       {"db#.mdb"},
       false,
       {{"db3.mdb", "3"}},
       {"db3.mdb"}},
      {"a missing folder", {{"db1.mdb", "1"}}, "C:\\KORVEN\\Chýba\\", {"db#.mdb"}, false, {{"db1.mdb", "1"}}},
      {"no folder", {{"db1.mdb", "1"}}, "", {"db#.mdb"}, false, {{"db1.mdb", "1"}}},
  };
  for (const Case& c : cases) {
    Reset();
    // A name ending in a slash stands for a folder, here as in the tree compared at the end, so no
    // name may be empty.
    for (const auto& [name, bytes] : c.before) {
      if (name.back() == '/')
        MakeFolder(kPayload + name);
      else
        Put(kPayload + name, bytes);
    }
    // The files get their bytes first and are made read-only afterwards.
    for (const std::string& name : c.read_only)
      MakeReadOnly(kPayload + name);
    for (const std::string& pattern : c.patterns)
      DeleteMatchingFiles(root.Env(), c.folder, pattern, c.invert);
    // The whole tree is compared, so a file deleted too many fails just as one left over does. For
    // the missing and the empty folder this shows that the payload folder is not cleared in their
    // place.
    EXPECT_EQ(Tree(kPayload), c.after) << c.label;
  }
}

TEST_F(DeployTest, CleanSourceFolderEmptiesThePayloadFolderButKeepsIt) {
  for (const char* source : {kSource, "C:\\KORVEN\\Halvora\\Temp\\Upg"}) {
    Reset();
    Put(std::string(kPayload) + "Upg.ini", "u");
    Put(std::string(kPayload) + "Halvora.mdb", "h");
    Put(std::string(kPayload) + "HalvDir/Lib/Communicator.mdb", "c");
    Put(std::string(kPayload) + "HalvDir/Reports/Template/PD.rtf", "p");
    MakeFolder(std::string(kPayload) + "Prázdny");
    // Lies beside Upg, not in it, so it must outlive the cleaning.
    Put("KORVEN/Halvora/Temp/Communicator.mdb", "uložený");
    state.gsSourceDir = source;
    CleanSourceFolder(state, root.Env());
    EXPECT_TRUE(std::filesystem::is_directory(C(kPayload))) << source;
    // Listing Temp instead of Upg checks two things at once: the neighbouring file keeps its
    // bytes, and Upg/ is there with nothing below it.
    EXPECT_EQ(Tree("KORVEN/Halvora/Temp"), (Files{{"Communicator.mdb", "uložený"}, {"Upg/", ""}})) << source;
  }
}

}  // namespace
}  // namespace halv::deploy
