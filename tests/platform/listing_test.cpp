/*
 * Checks the name patterns of MatchesWildcard and the folder listings an Env makes with such
 * patterns. The first test is a table of plain string pairs and touches no files. The second
 * builds a small drive C: in a temporary root and asks for it by Windows paths, so path lookup,
 * the split into files and folders, and the pattern all take part in each answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/env.h"
#include "platform/wildcard.h"
#include "support/temp_root.h"

namespace halv::platform {
namespace {

TEST(WildcardTest, FollowsTheFileSystemRules) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"Halvora.mdb", "*.*", true},
      {"README", "*.*", true},
      {"README", "*", true},
      {"HalvDta.mdb", "halv*.MDB", true},
      {"Halvora.ldb", "halv*.mdb", false},
      {"db1.mdb", "db?.mdb", true},
      {"db12.mdb", "db?.mdb", false},
      {"db12.mdb", "db??.mdb", true},
      {"Číselník.txt", "čísel*", true},
      {"readme", "readme.*", true},
      {"readme.txt", "readme.*", true},
      {"readmex", "readme.*", false},
      {"a.b.c", "*.c", true},
      {"abc", "a*b*c", true},
      {"abc", "a*d", false},
      {"x[1].txt", "x[1].txt", true},
      {"x1.txt", "x[1].txt", false},
      {"", "?", false},
  };
  // Each failure prints the name and pattern, since the table shares one check. "*.*" takes
  // "README" though it has no dot, and "readme.*" takes "readme" but not "readmex".
  for (const Case& c : cases)
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(ListingTest, ListsNormalFilesOrFoldersThatMatch) {
  testing::TempRoot root;
  // ".skryté.mdb" must stay out even of "*.*", and "Lib/x.dll" makes the folder Lib while showing
  // that a listing does not descend into it.
  for (const char* f : {"Halvora.mdb", "HalvDta.MDB", "Upg.ini", ".skryté.mdb", "Lib/x.dll"}) {
    root.Put(std::string("drive_c/Data/") + f, "x");
  }
  std::filesystem::create_directories(root.DriveC() / "Data" / "Halv.dir");
  Env& env = root.Env();
  // Sorting keeps the checks independent of listing order. It compares bytes, so "HalvDta.MDB"
  // comes before "Halvora.mdb" ('D' is below 'o').
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(env.ListFiles("c:\\DATA\\", "halv*.mdb")),
            (std::vector<std::string>{"HalvDta.MDB", "Halvora.mdb"}));
  EXPECT_EQ(sorted(env.ListFiles("C:\\Data", "*.*")),
            (std::vector<std::string>{"HalvDta.MDB", "Halvora.mdb", "Upg.ini"}));
  EXPECT_EQ(sorted(env.ListFolders("C:\\Data", "*")), (std::vector<std::string>{"Halv.dir", "Lib"}));
  // A missing folder and an unknown drive both give an empty list, not an error.
  EXPECT_TRUE(env.ListFiles("C:\\Chýba", "*.*").empty());
  EXPECT_TRUE(env.ListFiles("Q:\\", "*.*").empty());
}

}  // namespace
}  // namespace halv::platform
