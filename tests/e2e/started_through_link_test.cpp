// HalvUpgr.exe finds its payload in the folder it was started from, also when it is a link there
// to the program kept in a folder without a payload.
#include <gtest/gtest.h>

#include <filesystem>

#include "demo_prefix.h"
#include "support/slurp.h"

namespace halv {
namespace {
namespace fs = std::filesystem;
using ::halv::testing::Slurp;

std::string Quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

TEST(StartedThroughLinkTest, PayloadIsLookedForWhereTheProgramWasStartedFrom) {
  struct Case {
    const char* what;
    bool link;  // the distribution folder holds a link to the program, kept elsewhere
    // The command that starts the program, given the distribution folder.
    std::vector<std::string> (*command)(const fs::path& distribution);
  } cases[] = {
      {"by the link's full path", true,
       [](const fs::path& d) {
         return std::vector<std::string>{(d / "HalvUpgr.exe").string(), "/A", "/X"};
       }},
      {"by the link's path from the distribution folder", true,
       [](const fs::path& d) {
         return std::vector<std::string>{"/bin/sh", "-c",
                                         "cd " + Quoted(d) + " && exec ./HalvUpgr.exe /A /X"};
       }},
      {"by its bare name through PATH", false,
       [](const fs::path& d) {
         return std::vector<std::string>{"/bin/sh", "-c",
                                         "PATH=" + Quoted(d) + ":\"$PATH\" exec HalvUpgr.exe /A /X"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::DemoPrefix demo;
    const fs::path program = demo.Distribution() / "HalvUpgr.exe";
    const std::string program_bytes = Slurp(program);
    const fs::path kept = demo.Scratch() / "programs" / "HalvUpgr.exe";
    if (c.link) {
      fs::create_directories(kept.parent_path());
      fs::rename(program, kept);
      fs::create_symlink(kept, program);
    }
    const testing::Outcome run = demo.Run(c.command(demo.Distribution()));
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("Neexistuje zdrojový súbor upgradu!"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Upgrade produktu Halvora prebehol úspešne."), std::string::npos) << run.out;
    // The copy for later runs is the program itself, not the link.
    const fs::path copy = demo.Install() / "Data/Upg/Upg.exe";
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_TRUE(Slurp(copy) == program_bytes);  // not compared as text: it is an executable
    if (c.link) {
      EXPECT_EQ(std::distance(fs::directory_iterator(kept.parent_path()), fs::directory_iterator()), 1);
    }
  }
}

}  // namespace
}  // namespace halv
