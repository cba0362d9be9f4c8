#include "util/ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"
#include "support/temp_root.h"

namespace halv::util {
namespace {

const char kIniPath[] = "C:\\KORVEN\\Halvora\\Halvora.ini";
const char kIniHost[] = "drive_c/KORVEN/Halvora/Halvora.ini";

TEST(ReadIniValue, GivesTheValueOrTheDefault) {
  testing::TempRoot root;
  const std::string long_value(3000, 'x');
  root.Put(kIniHost, text::EncodeCp1250("[VozizDta]\r\n"
                                        "Path=\\\\server\\Dáta\\HalvDta.mdb\r\n"
                                        "[Database]\r\n"
                                        "LinkedDBPath=\r\n"
                                        "ImportChecked = True \r\n"
                                        "Dlhá=" +
                                        long_value + "\r\n"));
  root.Put("drive_c/KORVEN/Halvora/Prázdny.ini", "");
  struct Case {
    std::string section, key, fallback, file, expected;
  };
  const std::vector<Case> cases = {
      {"VozizDta", "Path", "", kIniPath, "\\\\server\\Dáta\\HalvDta.mdb"},
      {"vozizdta", "PATH", "", kIniPath, "\\\\server\\Dáta\\HalvDta.mdb"},
      {"Database", "ImportChecked", "False", kIniPath, "True"},
      // Present but empty: the default.
      {"Database", "LinkedDBPath", "C:\\predvolené.mdb", kIniPath, "C:\\predvolené.mdb"},
      {"Database", "Chýba", "0", kIniPath, "0"},
      {"Chýba", "Path", "0", kIniPath, "0"},
      {"UpgGlobal", "FileCount", "0", "C:\\KORVEN\\Halvora\\Temp\\Upg\\Upg.ini", "0"},
      {"UpgGlobal", "FileCount", "0", "C:\\KORVEN\\Halvora\\Prázdny.ini", "0"},
      {"UpgGlobal", "FileCount", "", "C:\\KORVEN\\Halvora\\Temp\\Upg\\Upg.ini", ""},
      // A folder where a file is expected: the default.
      {"UpgGlobal", "FileCount", "0", "C:\\KORVEN\\Halvora", "0"},
      // Longer than 2047 characters: cut.
      {"Database", "Dlhá", "", kIniPath, std::string(2047, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadIniValue(root.Env(), c.section, c.key, c.fallback, c.file), c.expected)
        << c.section << "/" << c.key << " in " << c.file;
    // Many keys in one read: each as it reads alone, in the order asked.
    EXPECT_EQ(ReadIniValues(root.Env(), c.section, {c.key, "Chýba", c.key}, c.fallback, c.file),
              (std::vector<std::string>{c.expected, c.fallback, c.expected}))
        << c.section << "/" << c.key << " in " << c.file;
  }
}

// Settings whose reads fail: every key, or only `broken_key`.
class BrokenProfileEnv : public platform::EnvWrapper {
 public:
  BrokenProfileEnv(platform::Env& target, std::string broken_key = "")
      : EnvWrapper(target), broken_key_(std::move(broken_key)) {}
  std::string GetProfileString(const std::string& s, const std::string& k, const std::string& d,
                               std::size_t m, const std::string& f) override {
    if (broken_key_.empty() || k == broken_key_)
      throw Error(kErrPermissionDenied, "Prístup k súboru " + f + " bol odmietnutý.");
    return EnvWrapper::GetProfileString(s, k, d, m, f);
  }

 private:
  std::string broken_key_;
};

TEST(ReadIniValue, AFailureGivesTheDefault) {
  testing::TempRoot root;
  root.Put(kIniHost, "[Database]\r\nLinkedDBPath=X\r\n");
  BrokenProfileEnv env(root.Env());
  EXPECT_EQ(ReadIniValue(env, "Database", "LinkedDBPath", "predvolené", kIniPath), "predvolené");
  EXPECT_EQ(ReadIniValues(env, "Database", {"LinkedDBPath", "Iný"}, "predvolené", kIniPath),
            (std::vector<std::string>{"predvolené", "predvolené"}));
  // A failure of one key among many gives the default for that key alone.
  BrokenProfileEnv one_broken(root.Env(), "Iný");
  EXPECT_EQ(ReadIniValues(one_broken, "Database", {"LinkedDBPath", "Iný"}, "predvolené", kIniPath),
            (std::vector<std::string>{"X", "predvolené"}));
}

TEST(WriteIniValue, CreatesFileAndSectionAndKeepsTheRest) {
  struct Case {
    std::string before;  // UTF-8; "" with `exists` false means no file
    bool exists;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"", false, "[Database]\r\nImportChecked=True\r\n"},
      {"; Nastavenia Halvory\r\n[VozizDta]\r\n  Path = \"\\\\server\\Dáta\"  \r\n\r\n[Database]\r\n"
       "LinkedDBPath=Y\r\n[Iné]\r\nA=1\r\n",
       true,
       "; Nastavenia Halvory\r\n[VozizDta]\r\n  Path = \"\\\\server\\Dáta\"  \r\n\r\n[Database]\r\n"
       "LinkedDBPath=Y\r\nImportChecked=True\r\n[Iné]\r\nA=1\r\n"},
      {"[Database]\r\nImportChecked=False\r\nLinkedDBPath=Y\r\n", true,
       "[Database]\r\nImportChecked=True\r\nLinkedDBPath=Y\r\n"},
      {"[VozizDta]\r\nPath=Ž\r\n", true, "[VozizDta]\r\nPath=Ž\r\n[Database]\r\nImportChecked=True\r\n"},
  };
  for (const Case& c : cases) {
    testing::TempRoot root;
    if (c.exists) {
      root.Put(kIniHost, text::EncodeCp1250(c.before));
    } else {
      std::filesystem::create_directories(root.DriveC() / "KORVEN" / "Halvora");
    }
    WriteIniValue(root.Env(), "Database", "ImportChecked", "True", kIniPath);
    EXPECT_EQ(root.Get(kIniHost), text::EncodeCp1250(c.after)) << c.before;
    EXPECT_EQ(ReadIniValue(root.Env(), "Database", "ImportChecked", "", kIniPath), "True");
  }
}

TEST(WriteIniValue, AFileThatCannotBeWrittenIsLeftAloneWithoutAnError) {
  testing::TempRoot root;
  const std::string before = "[Database]\r\nImportChecked=False\r\n";
  root.Put(kIniHost, before);
  root.Env().SetFileAttributes(kIniPath, platform::kAttrReadOnly);
  EXPECT_NO_THROW(WriteIniValue(root.Env(), "Database", "ImportChecked", "True", kIniPath));
  EXPECT_EQ(root.Get(kIniHost), before);
  // A folder on the way that does not exist.
  EXPECT_NO_THROW(WriteIniValue(root.Env(), "Database", "ImportChecked", "True", "C:\\Nie\\Je\\Halvora.ini"));
  EXPECT_FALSE(root.Env().FolderExists("C:\\Nie"));
}

}  // namespace
}  // namespace halv::util
