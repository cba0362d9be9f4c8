/*
 * Runs the packer as a separate process on a small payload folder and judges it by its exit code,
 * its error text and the files it leaves. The fixture builds that folder anew for each test inside
 * a temporary root, and outputs are written beside it in the same root. Two tests check a
 * successful pack: the extractor's bytes come first and the archive starts right where they end.
 * The third goes through a table of refusals on one fixture, so it restores the payload after each
 * case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "support/temp_root.h"
#include "tools/payload_fixture.h"
#include "tools/run_program.h"

namespace halv::testing {
namespace {
namespace fs = std::filesystem;

// Lists direct entries only, so a stray file in the root shows up while changes inside the payload
// do not.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class HalvpackTest : public ::testing::Test {
 protected:
  // Holds letters outside ASCII in both folder and file names, and an empty folder, which an
  // archive of files alone would lose.
  HalvpackTest() {
    root_.Put("payload/Upg.ini", "[Upg]\r\n");
    root_.Put("payload/Šablóny/Faktúra.rtf", "{\\rtf1 Faktúra}");
    fs::create_directories(Payload() / "Prázdny");
  }
  fs::path Payload() const { return root_.Root() / "payload"; }

  // The headers by which a file is a Windows program: "MZ", at 0x3C the offset of "PE\0\0".
  fs::path WindowsProgram() {
    std::string bytes(0x80, '\0');
    bytes.replace(0, 2, "MZ");
    bytes[0x3C] = 0x40;
    // The explicit length 4 keeps the two NULs, at which a plain literal would end.
    bytes.replace(0x40, 4, std::string("PE\0\0", 4));
    const fs::path exe = root_.Root() / "halvsfx.exe";
    WriteBytes(exe, bytes);
    return exe;
  }

  TempRoot root_;
};

TEST_F(HalvpackTest, SameFolderGivesTheSameBytesAndTheExtractorComesFirst) {
  const fs::path a = root_.Root() / "a.exe";
  const fs::path b = root_.Root() / "b.exe";
  ASSERT_EQ(RunProgram({HALV_HALVPACK, Payload().string(), "-o", a.string()}, root_.Root()).exit_code, 0);
  // Listing order and the folders' own times must not matter.
  fs::last_write_time(Payload() / "Šablóny", fs::file_time_type::clock::now() + std::chrono::hours(1));
  // The first run names no extractor and this one does, so equal bytes also show that the default
  // is this same extractor.
  const Outcome second =
      RunProgram({HALV_HALVPACK, Payload().string(), "-o", b.string(), "--sfx", HALV_HALVSFX}, root_.Root());
  ASSERT_EQ(second.exit_code, 0) << second.err;
  const std::string bytes = ReadBytes(a);
  // Compared inside EXPECT_TRUE so that a mismatch does not print two whole programs.
  EXPECT_TRUE(bytes == ReadBytes(b));
  const std::string sfx = ReadBytes(HALV_HALVSFX);
  EXPECT_EQ(bytes.compare(0, sfx.size(), sfx), 0);
  EXPECT_EQ(ArchiveRangeOf(bytes).offset, sfx.size());
  EXPECT_EQ(fs::status(a).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
}

TEST_F(HalvpackTest, PacksOntoTheWindowsExtractorWhenToldTo) {
  const fs::path out = root_.Root() / "HalvXUpg.exe";
  const fs::path windows = WindowsProgram();
  const Outcome run = RunProgram(
      {HALV_HALVPACK, Payload().string(), "-o", out.string(), "--windows", windows.string()}, root_.Root());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string bytes = ReadBytes(out);
  const std::string extractor = ReadBytes(windows);
  EXPECT_EQ(bytes.compare(0, extractor.size(), extractor), 0);
  // The made-up extractor is 0x80 bytes long, so the archive has to begin at offset 128.
  EXPECT_EQ(ArchiveRangeOf(bytes).offset, extractor.size());
}

TEST_F(HalvpackTest, RefusesWhatThePayloadCannotHoldAndWritesNothing) {
  const fs::path out = root_.Root() / "HalvXUpg.exe";
  // The args are built with the table, but setup runs only when its case is reached, so the paths
  // may name files that do not exist yet. The 20 << 20 zero bytes are 20,971,520; to stay within
  // 200 times its size the archive would need at least 104,858 bytes.
  struct Case {
    const char* label;
    std::function<void()> setup;
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {"a link to a file",
       [&] { fs::create_symlink(Payload() / "Upg.ini", Payload() / "Odkaz.ini"); },
       {Payload().string(), "-o", out.string()},
       "Odkaz.ini je symbolický odkaz"},
      {"a link to a folder",
       [&] { fs::create_directory_symlink("/etc", Payload() / "Šablóny/etc"); },
       {Payload().string(), "-o", out.string()},
       "etc je symbolický odkaz"},
      {"a backslash in a name",
       [&] { root_.Put("payload/Zlý\\názov.txt", "x"); },
       {Payload().string(), "-o", out.string()},
       "oddeľovač"},
      {"the output inside the folder",
       [] {},
       {Payload().string(), "-o", (Payload() / "HalvXUpg.exe").string()},
       "nesmie ležať v zdrojovom priečinku"},
      {"a missing folder", [] {}, {(root_.Root() / "nie").string(), "-o", out.string()}, "neexistuje"},
      {"names that differ in letter case only",
       [&] { root_.Put("payload/UPG.INI", "[Upg]\r\n"); },
       {Payload().string(), "-o", out.string()},
       "'Upg.ini' a 'UPG.INI' sa líšia len veľkosťou písmen"},
      {"folders that differ in letter case only",
       [&] { root_.Put("payload/ŠABLÓNY/Faktúra.rtf", "x"); },
       {Payload().string(), "-o", out.string()},
       "'Šablóny' a 'ŠABLÓNY' sa líšia len veľkosťou písmen"},
      {"files far larger than their archive",
       [&] { root_.Put("payload/Nuly.bin", std::string(20 << 20, '\0')); },
       {Payload().string(), "-o", out.string()},
       "viac ako 200-násobok archívu"},
      {"an extractor that already carries a payload",
       [] {},
       {Payload().string(), "-o", out.string(), "--sfx", (root_.Root() / "used.exe").string()},
       "už nesie archív"},
      {"the Linux extractor as the Windows one",
       [] {},
       {Payload().string(), "-o", out.string(), "--windows", HALV_HALVSFX},
       "nie je program pre Windows"},
      {"the Windows extractor as the Linux one",
       [] {},
       {Payload().string(), "-o", out.string(), "--sfx", (root_.Root() / "halvsfx.exe").string()},
       "je program pre Windows; zadajte ho cez --windows"},
  };
  WindowsProgram();
  const fs::path used = root_.Root() / "used.exe";
  // Both extra programs, halvsfx.exe and this packed one, must exist before the listing below, or
  // every case would report them as leftovers.
  ASSERT_EQ(RunProgram({HALV_HALVPACK, Payload().string(), "-o", used.string()}, root_.Root()).exit_code, 0);
  const auto clean = TreeOf(Payload());
  const std::set<std::string> before = NamesIn(root_.Root());
  for (const Case& c : cases) {
    c.setup();
    std::vector<std::string> argv{HALV_HALVPACK};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Outcome run = RunProgram(argv, root_.Root());
    EXPECT_EQ(run.exit_code, 2) << c.label;
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.label << ": " << run.err;
    // Nothing deletes this file between cases, so one wrongly written output fails the later cases
    // too.
    EXPECT_FALSE(fs::exists(out)) << c.label;
    EXPECT_FALSE(fs::exists(Payload() / "HalvXUpg.exe")) << c.label;
    // Nor a temporary file beside it.
    EXPECT_EQ(NamesIn(root_.Root()), before) << c.label;
    // remove_all deletes a symbolic link itself and does not follow it, so the case that links to
    // /etc leaves that folder alone.
    fs::remove_all(Payload());
    // Puts the payload back as it was, so each case meets only its own defect.
    for (const auto& [name, contents] : clean) {
      if (name.back() == '/')
        fs::create_directories(Payload() / name);
      else
        WriteBytes(Payload() / name, contents);
    }
  }
}

}  // namespace
}  // namespace halv::testing
