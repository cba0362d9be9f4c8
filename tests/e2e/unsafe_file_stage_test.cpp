// HalvUpgr.exe on a demo whose file stage cannot be done safely: a damaged payload, a payload
// folder or communicator copies left in Temp by an earlier run, a program file that cannot be
// replaced. The run ends with exit code 2 and says why, and what it must not touch is as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "demo_prefix.h"
#include "support/slurp.h"

namespace halv {
namespace {
namespace fs = std::filesystem;
using ::halv::testing::Slurp;

using Entries = std::map<std::string, std::string>;

constexpr const char* kTemp = "KORVEN/Halvora/Temp";

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

void MakeReadOnly(const fs::path& p) {
  fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// The names of the entries that differ between two pictures of drive C, among those whose path
// starts with `prefix` or, with `inside` false, among all the others; "+" added, "-" gone.
std::vector<std::string> Changed(const Entries& before, const Entries& after, const std::string& prefix,
                                 bool inside) {
  const auto selected = [&](const std::string& name) { return (name.rfind(prefix, 0) == 0) == inside; };
  std::vector<std::string> changed;
  for (const auto& [name, what] : before) {
    if (!selected(name))
      continue;
    const auto now = after.find(name);
    if (now == after.end())
      changed.push_back("-" + name);
    else if (now->second != what)
      changed.push_back(name);
  }
  for (const auto& [name, what] : after) {
    if (selected(name) && before.count(name) == 0)
      changed.push_back("+" + name);
  }
  return changed;
}

testing::Outcome Upgrade(const testing::DemoPrefix& demo) {
  return demo.Run({(demo.Distribution() / "HalvUpgr.exe").string(), "/A", "/X"});
}

TEST(UnsafeFileStageTest, PayloadThatDoesNotUnpackWholeChangesNothingOfTheInstallation) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string& payload)> damage;
    bool stale_payload;  // Temp\Upg holds the whole payload of an earlier run
  } cases[] = {
      {"a truncated payload", [](const std::string& p) { return p.substr(0, p.size() / 2); }, false},
      {"a corrupted payload",
       [](std::string p) {
         // Inside the appended archive, which lies at the end before a short trailer.
         p[p.size() - 4096] ^= 0x20;
         return p;
       },
       false},
      {"a truncated payload over one that an earlier run unpacked",
       [](const std::string& p) { return p.substr(0, p.size() - 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::DemoPrefix demo;
    const fs::path exe = demo.Distribution() / "HalvXUpg.exe";
    if (c.stale_payload) {
      fs::create_directories(demo.Install() / "Temp");
      fs::copy(demo.Prefix() / "payload", demo.Install() / "Temp/Upg", fs::copy_options::recursive);
    }
    Write(exe, c.damage(Slurp(exe)));
    const Entries before = demo.DriveC();

    const testing::Outcome run = Upgrade(demo);

    EXPECT_EQ(run.exit_code, 2) << run.out << run.err;
    EXPECT_NE(run.out.find("Chyba pri dekompresii '"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("inštalácia zostala bez zmeny"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("prebehol úspešne"), std::string::npos) << run.out;
    const Entries after = demo.DriveC();
    EXPECT_EQ(Changed(before, after, kTemp, false), std::vector<std::string>{});
    // Nothing of either payload is left to be taken for a whole one.
    EXPECT_EQ(Changed({}, after, std::string(kTemp) + "/Upg/", true), std::vector<std::string>{});
  }
}

TEST(UnsafeFileStageTest, CommunicatorFilesThatCannotBeSetAsideKeepTheOldLibraries) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& temp)> leave;
  } cases[] = {
      {"a folder in the place of the saved database",
       [](const fs::path& temp) { Write(temp / "Communicator.mdb/Iný.txt", "iný"); }},
      {"a read-only copy of the database from an earlier run",
       [](const fs::path& temp) {
         Write(temp / "Communicator.mdb", "stará kópia");
         MakeReadOnly(temp / "Communicator.mdb");
       }},
      {"a read-only copy of the settings from an earlier run",
       [](const fs::path& temp) {
         Write(temp / "KvCommunicatorLib.ini", "[Komunikator]\r\nDatabaza=stará\r\n");
         MakeReadOnly(temp / "KvCommunicatorLib.ini");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::DemoPrefix demo;
    c.leave(demo.Install() / "Temp");
    const Entries before = demo.DriveC();

    const testing::Outcome run = Upgrade(demo);

    EXPECT_EQ(run.exit_code, 2) << run.out << run.err;
    EXPECT_NE(run.out.find("Súbory komunikátora sa nepodarilo odložiť: "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("prebehol úspešne"), std::string::npos) << run.out;
    const Entries after = demo.DriveC();
    // The manifest pass has run; the libraries and the databases wait for the communicator files.
    for (const char* kept : {"KORVEN/Halvora/Lib", "KORVEN/Halvora/Data/Halv", "KORVEN/Halvora/Data/Zaloha_"})
      EXPECT_EQ(Changed(before, after, kept, true), std::vector<std::string>{}) << kept;
  }
}

TEST(UnsafeFileStageTest, ProgramFileThatCannotBeReplacedEndsTheRunAsFailed) {
  testing::DemoPrefix demo;
  const fs::path program = demo.Install() / "Halvora.exe";
  const std::string old_program = Slurp(program);
  MakeReadOnly(program);

  const testing::Outcome run = Upgrade(demo);

  EXPECT_EQ(run.exit_code, 2) << run.out << run.err;
  EXPECT_NE(run.out.find("Chyba pri kopírovaní súboru: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Upgrade bol neúspešný a treba ho zopakovať."), std::string::npos) << run.out;
  EXPECT_EQ(Slurp(program), old_program);
}

}  // namespace
}  // namespace halv
