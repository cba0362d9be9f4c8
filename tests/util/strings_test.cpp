#include "util/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"
#include "support/temp_root.h"
#include "util/log.h"

namespace halv::util {
namespace {

struct TokenCase {
  std::string text;
  std::string separator;
  std::vector<std::string> tokens;  // what a caller's loop "while text is not empty" collects
};

TEST(GetToken, WalksListsLikeItsCallers) {
  const std::vector<TokenCase> cases = {
      {"C:\\KORVEN\\Halvora\\", "\\", {"C:", "KORVEN", "Halvora"}},
      {"tbl_kalendar;tbl_diagnozy;", ";", {"tbl_kalendar", "tbl_diagnozy"}},
      {"a;b;", ";", {"a", "b"}},
      {"a;;b", ";", {"a", "", "b"}},
      {"bez oddeľovača", ";", {"bez oddeľovača"}},
      {"riadok1\r\nriadok2", "\r\n", {"riadok1", "riadok2"}},
      {"abc", "", {"abc"}},
      // Letter case ignored, accented capitals included; the text keeps its own spelling.
      {"prvýČdruhýčtretí", "č", {"prvý", "druhý", "tretí"}},
      {"xANDyandz", "And", {"x", "y", "z"}},
      // Full folding: "SS" is found in "ß" and the whole "ß" goes with it.
      {"Straße", "SS", {"Stra", "e"}},
  };
  for (const TokenCase& c : cases) {
    std::string text = c.text;
    std::vector<std::string> tokens;
    while (!text.empty())
      tokens.push_back(GetToken(text, c.separator));
    EXPECT_EQ(tokens, c.tokens) << c.text << " / " << c.separator;
  }
}

TEST(GetToken, LeavesTheRestOfThePath) {
  std::string text = "C:\\KORVEN\\Halvora\\";
  EXPECT_EQ(GetToken(text, "\\"), "C:");
  EXPECT_EQ(text, "KORVEN\\Halvora\\");
  std::string empty;
  EXPECT_EQ(GetToken(empty, ";"), "");
  EXPECT_EQ(empty, "");
}

struct ReplaceCase {
  std::string text, search, replacement, expected;
};

TEST(ReplaceText, ReplacesEveryOccurrenceIgnoringCase) {
  const std::vector<ReplaceCase> cases = {
      {"/SILENT", "/silent", "/D /F", "/D /F"},
      {"HalvXUpg.exe /dir=\"C:\\x\" /Silent", "/silent", "/D /F", "HalvXUpg.exe /dir=\"C:\\x\" /D /F"},
      // The UNC round trip that gives long paths break points and takes them away again.
      {"\\\\server\\share", "\\", "\\ ", "\\ \\ server\\ share"},
      {"\\ \\ server\\ share", "\\ \\ ", "\\\\", "\\\\server\\ share"},
      // The replacement is never scanned again.
      {"aaa", "a", "aa", "aaaaaa"},
      {"abab", "ab", "b", "bb"},
      {"Č a č a Č", "č", "", " a  a "},
      {"žltý kôň", "KÔŇ", "pes", "žltý pes"},
      {"Straße", "STRASSE", "ulica", "ulica"},
      {"nič tu nie je", "xyz", "q", "nič tu nie je"},
      {"", "a", "b", ""},
      // An empty search text leaves the text as it was.
      {"abc", "", "x", "abc"},
  };
  for (const ReplaceCase& c : cases) {
    EXPECT_EQ(ReplaceText(c.text, c.search, c.replacement), c.expected) << c.text << " / " << c.search;
  }
}

TEST(Backslash, EnsureAndStrip) {
  const std::vector<std::pair<std::string, std::string>> ensure = {
      {"", "\\"}, {"C:\\", "C:\\"}, {"C:\\Data", "C:\\Data\\"}, {"\\\\server\\share", "\\\\server\\share\\"}};
  for (const auto& [path, expected] : ensure)
    EXPECT_EQ(EnsureBackslash(path), expected) << path;
  const std::vector<std::pair<std::string, std::string>> strip = {{"", ""},
                                                                  {"C:\\Data\\", "C:\\Data"},
                                                                  {"C:\\Data\\\\", "C:\\Data\\"},
                                                                  {"C:\\Data", "C:\\Data"},
                                                                  {"\\", ""}};
  for (const auto& [path, expected] : strip)
    EXPECT_EQ(StripBackslash(path), expected) << path;
}

struct LastPosCase {
  std::string text, search;
  long expected;
};

TEST(LastPos, CountsCharactersAndSkipsOverlaps) {
  const std::vector<LastPosCase> cases = {
      {"aaa", "aa", 1},
      {"aaaa", "aa", 3},
      {"C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb", "\\", 23},
      // Positions count characters, not bytes: "č", "á", "ô" are two bytes each.
      {"Účtovníctvo\\Dáta\\Kôš.mdb", "\\", 17},
      {"čaČa", "Č", 3},
      {"HalvDta.mdb", "\\", 0},
      {"", "a", 0},
      {"abc", "", 0},
      {"ab", "abc", 0},
  };
  for (const LastPosCase& c : cases)
    EXPECT_EQ(LastPos(c.text, c.search), c.expected) << c.text << " / " << c.search;
}

struct DirCase {
  std::string full_path;
  bool must_exist;
  std::string folder, file_name;
};

TEST(DirOfFile, SplitsFolderAndFileName) {
  testing::TempRoot root;
  root.Put("drive_c/KORVEN/Halvora/Data/HalvDta.mdb", "x");
  root.Put("drive_c/KORVEN/Halvora/Účty/Záloha.mdb", "x");
  const std::vector<DirCase> cases = {
      {"C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb", false, "C:\\KORVEN\\Halvora\\Data\\", "HalvDta.mdb"},
      {"C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb", true, "C:\\KORVEN\\Halvora\\Data\\", "HalvDta.mdb"},
      {"c:\\korven\\halvora\\data\\HALVDTA.MDB", true, "c:\\korven\\halvora\\data\\", "HALVDTA.MDB"},
      {"C:\\KORVEN\\Halvora\\Účty\\Záloha.mdb", true, "C:\\KORVEN\\Halvora\\Účty\\", "Záloha.mdb"},
      {"HalvDta.mdb", false, "HalvDta.mdb", "HalvDta.mdb"},
      {"C:\\KORVEN\\Halvora\\Data\\", false, "C:\\KORVEN\\Halvora\\Data\\", ""},
      {"", false, "", ""},
      {"", true, "", ""},
      // A missing file under must-exist: no folder, and the file name keeps the whole path.
      {"C:\\KORVEN\\Halvora\\Data\\Chyba.mdb", true, "", "C:\\KORVEN\\Halvora\\Data\\Chyba.mdb"},
      {"C:\\KORVEN\\Halvora\\Data", true, "", "C:\\KORVEN\\Halvora\\Data"},
      {"C:\\KORVEN\\Halvora\\Data\\Chyba.mdb", false, "C:\\KORVEN\\Halvora\\Data\\", "Chyba.mdb"},
  };
  for (const DirCase& c : cases) {
    std::string file_name = "stará hodnota";
    EXPECT_EQ(DirOfFile(root.Env(), c.full_path, c.must_exist, file_name), c.folder) << c.full_path;
    EXPECT_EQ(file_name, c.file_name) << c.full_path;
  }
  // None of these is a failure, so nothing went to the log.
  EXPECT_FALSE(root.Env().FileExists(std::string(kLogPath)));
}

// A drive that cannot be read answers every question with an error.
class UnreadableDriveEnv : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  bool FileExists(const std::string& p) override {
    throw Error(kErrDeviceUnavailable, "Zariadenie pre cestu " + p + " nie je dostupné.");
  }
};

TEST(DirOfFile, LogsAFailureAndGivesEmpty) {
  testing::TempRoot root;
  UnreadableDriveEnv env(root.Env());
  std::string file_name;
  EXPECT_EQ(DirOfFile(env, "D:\\Halvora\\Halvora.mdb", true, file_name), "");
  const std::string log = text::DecodeCp1250(root.Get("drive_c/Upg.log"));
  const std::string expected =
      " ... modGlob.DirOfFile: Zariadenie pre cestu D:\\Halvora\\Halvora.mdb nie je dostupné.\r\n";
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
}

}  // namespace
}  // namespace halv::util
