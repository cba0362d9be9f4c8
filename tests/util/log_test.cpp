#include "util/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/text.h"
#include "support/temp_root.h"

namespace halv::util {
namespace {

// The real Env with its clock stopped at a chosen moment.
class FixedClockEnv : public platform::EnvWrapper {
 public:
  FixedClockEnv(platform::Env& target, platform::LocalTime now) : EnvWrapper(target), now_(now) {}
  platform::LocalTime Now() override { return now_; }

 private:
  platform::LocalTime now_;
};

TEST(WriteLog, AppendsTimeStampedLinesInCodePage1250) {
  struct Case {
    platform::LocalTime now;
    std::vector<std::string> messages;
    std::string expected_utf8;  // the file's bytes decoded from code page 1250
  };
  const std::vector<Case> cases = {
      {{2024, 12, 27, 14, 5, 9}, {"Chyba"}, "27.12.2024 14:05:09 ... Chyba\r\n"},
      {{2025, 1, 2, 3, 4, 5}, {"x"}, "02.01.2025 03:04:05 ... x\r\n"},
      {{2024, 6, 30, 23, 59, 59}, {""}, "30.06.2024 23:59:59 ... \r\n"},
      // Two calls within one second: two lines, same stamp, in call order.
      {{2024, 12, 27, 14, 5, 9},
       {"prvá", "druhá"},
       "27.12.2024 14:05:09 ... prvá\r\n27.12.2024 14:05:09 ... druhá\r\n"},
      // A line break in the message is written as it is; only the first line has a stamp.
      {{2024, 12, 27, 8, 0, 0}, {"riadok 1\r\nriadok 2"}, "27.12.2024 08:00:00 ... riadok 1\r\nriadok 2\r\n"},
      {{2024, 12, 27, 8, 0, 0},
       {"modGlob.DirOfFile: Súbor sa nenašiel."},
       "27.12.2024 08:00:00 ... modGlob.DirOfFile: Súbor sa nenašiel.\r\n"},
  };
  for (const Case& c : cases) {
    testing::TempRoot root;
    FixedClockEnv env(root.Env(), c.now);
    ASSERT_FALSE(std::filesystem::exists(root.DriveC() / "Upg.log"));
    for (const std::string& m : c.messages)
      WriteLog(env, m);
    EXPECT_EQ(text::DecodeCp1250(root.Get("drive_c/Upg.log")), c.expected_utf8) << c.messages.front();
  }
}

TEST(WriteLog, KeepsWhatEarlierRunsLeftAndWritesCodePage1250Bytes) {
  testing::TempRoot root;
  root.Put("drive_c/Upg.log", "01.01.2024 10:00:00 ... star\xE1 chyba\r\n");
  FixedClockEnv env(root.Env(), {2024, 12, 27, 14, 5, 9});
  WriteLog(env, "Upgrade databázy: Súbor sa nenašiel. Ťažké Čo Ľ");
  EXPECT_EQ(root.Get("drive_c/Upg.log"),
            "01.01.2024 10:00:00 ... star\xE1 chyba\r\n"
            "27.12.2024 14:05:09 ... Upgrade datab\xE1zy: S\xFA"
            "bor sa nena\x9A"
            "iel. \x8D"
            "a\x9Ek\xE9 \xC8o \xBC\r\n");
}

// An Env whose every append fails with something that is not even a halv::Error.
class NoMemoryEnv : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  void AppendFile(const std::string&, const std::string&) override { throw std::bad_alloc(); }
};

TEST(WriteLog, ALogThatCannotBeWrittenLosesTheLineSilently) {
  testing::TempRoot root;
  // "C:\Upg.log" taken by a folder: the append fails inside the real Env.
  std::filesystem::create_directory(root.DriveC() / "Upg.log");
  EXPECT_NO_THROW(WriteLog(root.Env(), "stratí sa"));
  EXPECT_TRUE(std::filesystem::is_directory(root.DriveC() / "Upg.log"));

  testing::TempRoot other;
  NoMemoryEnv env(other.Env());
  EXPECT_NO_THROW(WriteLog(env, "stratí sa"));
  EXPECT_FALSE(std::filesystem::exists(other.DriveC() / "Upg.log"));
}

}  // namespace
}  // namespace halv::util
