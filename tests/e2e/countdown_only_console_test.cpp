// The countdown-only folder window (/X) in the terminal: it offers only Enter, and whatever is
// typed goes on with the installation found, as every way out of that window does.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "demo_prefix.h"

namespace halv {
namespace {
namespace fs = std::filesystem;

// The entries of drive C that lie in `folder`.
std::map<std::string, std::string> Under(const std::map<std::string, std::string>& drive,
                                         const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& [name, content] : drive) {
    if (name.rfind(folder, 0) == 0)
      entries[name] = content;
  }
  return entries;
}

TEST(CountdownOnlyConsoleTest, EveryAnswerGoesOnWithTheFoundFolderAndNothingElseIsOffered) {
  const std::string inputs[] = {"storno\náno\n", "C:\\Decoy\n", ""};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    testing::DemoPrefix demo;
    // A second valid installation that a typed path names; it must stay as it is.
    fs::copy(demo.Install(), demo.Prefix() / "drive_c/Decoy",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const auto decoy = Under(demo.DriveC(), "Decoy");
    const auto run = demo.Run({(demo.Distribution() / "HalvUpgr.exe").string(), "/A", "/X"}, input);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Enter = pokračovať."), std::string::npos) << run.out;
    for (const char* ignored : {"zrušiť upgrade", "Zrušiť upgrade?", "zmeniť adresár", "Adresár: C:\\ Decoy"})
      EXPECT_EQ(run.out.find(ignored), std::string::npos) << ignored << "\n" << run.out;
    EXPECT_TRUE(fs::exists(demo.Install() / "Data/Zaloha_HalvDta.mdb"));
    EXPECT_EQ(Under(demo.DriveC(), "Decoy"), decoy);
  }
}

}  // namespace
}  // namespace halv
