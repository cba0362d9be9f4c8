/*
 * Runs the self-extracting upgrade program as a child process on a temporary drive C and judges it
 * by its exit code, its messages and the files it leaves. Payloads come from the real packer, or
 * from archives built here with one chosen defect. The codes expected are 1 for bad arguments, 2
 * for a damaged or unreasonable archive, 3 for a dangerous entry or link and 4 when the files
 * cannot be placed. Where the program must refuse, the target has to stay as it was, which lets
 * several cases share one folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "support/temp_root.h"
#include "tools/payload_fixture.h"
#include "tools/run_program.h"

namespace halv::testing {
namespace {
namespace fs = std::filesystem;

// The same folder as ExtractorTest::Upg(), in the form that arguments and messages use; the two
// must change together.
constexpr char kUpg[] = "C:\\KORVEN\\Halvora\\Temp\\Upg";

// The arguments that the Windows rules make of the text after the program name.
std::vector<std::string> Split(const std::string& arguments) {
  // The splitter works on a whole command line, whose first word is the program, so a name is put
  // in front and dropped again.
  std::vector<std::string> argv = platform::SplitCommandLine("HalvXUpg.exe " + arguments);
  argv.erase(argv.begin());
  return argv;
}

// The standard fixes the output of mt19937, so a seed gives the same bytes on every run. Such
// bytes barely compress, unlike the zeros used further down to provoke the size limit.
std::string Bytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(random());
  return bytes;
}

class ExtractorTest : public ::testing::Test {
 protected:
  // Makes the parent but not Upg itself. The program creates just the last folder of the path, and
  // a missing Upg after a run shows that it stopped before touching the target.
  ExtractorTest() { fs::create_directories(Upg().parent_path()); }

  fs::path Upg() const { return root_.DriveC() / "KORVEN/Halvora/Temp/Upg"; }

  // Packs `folder` with the real halvpack into HalvXUpg.exe beside the namespace's drives.
  fs::path Pack(const fs::path& folder) {
    const fs::path exe = root_.Root() / "HalvXUpg.exe";
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    const Outcome packed = RunProgram({HALV_HALVPACK, folder.string(), "-o", exe.string()}, root_.Root());
    EXPECT_EQ(packed.exit_code, 0) << packed.err;
    return exe;
  }

  // A small payload folder: the manifest and a template in a subfolder.
  fs::path SmallPayload() {
    root_.Put("payload/Upg.ini", "[Upg]\r\n");
    root_.Put("payload/Šablóny/Faktúra.rtf", "{\\rtf1 Faktúra}");
    return root_.Root() / "payload";
  }

  // The arguments reach the program already separated, with no shell or quoting rules in between.
  // To test a command line as text, pass it through Split first.
  Outcome Run(const fs::path& exe, const std::vector<std::string>& args) {
    std::vector<std::string> argv{exe.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, root_.Root());
  }

  // True when a file of that name exists anywhere in the namespace's root.
  bool AnywhereInRoot(const std::string& name) const {
    // Searches the whole root and not just the target, to catch a file that escaped from Upg but
    // stayed inside the temporary folder.
    for (const auto& entry : fs::recursive_directory_iterator(root_.Root())) {
      if (entry.path().filename() == name)
        return true;
    }
    return false;
  }

  TempRoot root_;
};

TEST_F(ExtractorTest, UnpacksEveryFileAndFolderOverAnOlderPayload) {
  const std::string manifest = "[Upg]\r\nSourceFile1=HalvUpgr.exe\r\nTargetDir1=%HalvFolder%\r\n";
  const std::string database = Bytes(1 << 20, 7);
  root_.Put("payload/Upg.ini", manifest);
  root_.Put("payload/HalvUpgr.exe", "nový program");
  root_.Put("payload/Šablóny/Faktúra – kópia.rtf", "{\\rtf1 Faktúra}");
  const fs::path mdb = root_.Put("payload/Dáta/Číselníky/Obce.mdb", database);
  const fs::path news = root_.Put("payload/Novinky.rtf", "{\\rtf1 Novinky}");
  fs::create_directories(root_.Root() / "payload/Prázdny");
  // Set before packing, so that the archive carries the read-only mode that is checked after
  // unpacking.
  fs::permissions(news, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // 400 days back, so the time of unpacking cannot pass for the stored one.
  const auto modified = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(mdb, modified);
  // What an earlier upgrade left: its manifest in other letter case, a file the payload lacks,
  // a folder in other letter case.
  root_.Put("drive_c/KORVEN/Halvora/Temp/Upg/UPG.INI", "starý");
  root_.Put("drive_c/KORVEN/Halvora/Temp/Upg/Starý.txt", "ostáva");
  fs::create_directories(Upg() / "ŠABLÓNY");
  const fs::path exe = Pack(root_.Root() / "payload");

  // The command line exactly as the upgrade program builds it.
  const Outcome run = Run(exe, Split("/dir=\"" + std::string(kUpg) + "\" /silent "));

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // Folders end in "/" and have no content. Names already on the disk keep their spelling: the new
  // Upg.ini fills UPG.INI, and the template lands in ŠABLÓNY. Starý.txt stays because the payload
  // has nothing of that name.
  const std::map<std::string, std::string> expected{
      {"Dáta/", ""},
      {"Dáta/Číselníky/", ""},
      {"Dáta/Číselníky/Obce.mdb", database},
      {"HalvUpgr.exe", "nový program"},
      {"Novinky.rtf", "{\\rtf1 Novinky}"},
      {"Prázdny/", ""},
      {"Starý.txt", "ostáva"},
      {"UPG.INI", manifest},
      {"ŠABLÓNY/", ""},
      {"ŠABLÓNY/Faktúra – kópia.rtf", "{\\rtf1 Faktúra}"},
  };
  // Compared inside EXPECT_TRUE, so a mismatch does not print the megabyte of Obce.mdb.
  EXPECT_TRUE(TreeOf(Upg()) == expected);  // also: no temporary file is left
  struct stat st {};
  // Has to be an ASSERT: if stat failed, the zeroed mode would pass the read-only check below.
  ASSERT_EQ(::stat((Upg() / "Novinky.rtf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IWUSR, 0u) << "read-only stays read-only";
  // The cast drops fractions toward zero, so a stored time that lost its part of a second still
  // gives 0, while a whole second of difference fails.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(
                fs::last_write_time(Upg() / "Dáta/Číselníky/Obce.mdb") - modified)
                .count(),
            0);
}

TEST_F(ExtractorTest, TakesTheFolderInEveryFormItsCommandLineArrivesIn) {
  // The program does not create missing parents, so the cases with blanks in the path need this
  // one beforehand.
  fs::create_directories(root_.DriveC() / "Program Files/Halvora/Temp");
  const fs::path exe = Pack(SmallPayload());
  // The value ends in a backslash, which escapes the closing quote: one argument.
  ASSERT_EQ(Split("/dir=\"C:\\KORVEN\\Halvora\\Temp\\Upg\\\" /silent ").size(), 1u);
  // In the glued cases the single argument reads /dir=C:\KORVEN\Halvora\Temp\Upg" /silent with the
  // quote inside it, and the program must still find both the folder and the switch. The case that
  // kept its quotes skips Split, since splitting would remove them.
  struct Case {
    const char* label;
    std::vector<std::string> args;
    const char* folder;  // below drive C
    bool silent;
    bool exists = false;  // the folder is there before
  } cases[] = {
      {"as the upgrade program writes it", Split("/dir=\"C:\\KORVEN\\Halvora\\Temp\\Upg\" /silent "),
       "KORVEN/Halvora/Temp/Upg", true},
      {"a folder with blanks", Split("/dir=\"C:\\Program Files\\Halvora\\Temp\\Upg\" /silent "),
       "Program Files/Halvora/Temp/Upg", true},
      {"a trailing backslash glues /silent on", Split("/dir=\"C:\\KORVEN\\Halvora\\Temp\\Upg\\\" /silent "),
       "KORVEN/Halvora/Temp/Upg", true},
      {"blanks and a trailing backslash", Split("/dir=\"C:\\Program Files\\Halvora\\Temp\\Upg\\\" /silent "),
       "Program Files/Halvora/Temp/Upg", true},
      {"a value that kept its quotes",
       {"/dir=\"C:\\KORVEN\\Halvora\\Temp\\Upg\"", "/silent"},
       "KORVEN/Halvora/Temp/Upg",
       true},
      {"other letter case, not silent", Split("/DIR=\"c:\\korven\\halvora\\temp\\upg\""),
       "KORVEN/Halvora/Temp/Upg", false, true},
  };
  for (const Case& c : cases) {
    const fs::path target = root_.DriveC() / c.folder;
    // Several cases unpack into the same folder, and leftovers of one would hide a failure of the
    // next.
    fs::remove_all(target);
    // The lower-case path of that case has to find this existing Upg. A second folder named upg
    // beside it would leave the expected one empty.
    if (c.exists)
      fs::create_directory(target);
    const Outcome run = Run(exe, c.args);
    EXPECT_EQ(run.exit_code, 0) << c.label << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.label;
    const std::map<std::string, std::string> expected{
        {"Upg.ini", "[Upg]\r\n"}, {"Šablóny/", ""}, {"Šablóny/Faktúra.rtf", "{\\rtf1 Faktúra}"}};
    EXPECT_TRUE(TreeOf(target) == expected) << c.label;
    if (c.silent) {
      EXPECT_EQ(run.out, "") << c.label;
    } else {
      // One line for each file and none for the folder Šablóny. The paths repeat the folder as it
      // was typed, in lower case, and not as it is spelled on the disk.
      EXPECT_EQ(run.out,
                "Rozbaľujem c:\\korven\\halvora\\temp\\upg\\Upg.ini\n"
                "Rozbaľujem c:\\korven\\halvora\\temp\\upg\\Šablóny\\Faktúra.rtf\n")
          << c.label;
    }
  }
}

TEST_F(ExtractorTest, DamagedPayloadWritesNothing) {
  const fs::path exe = Pack(SmallPayload());
  const std::string good = ReadBytes(exe);
  const ArchiveRange range = ArchiveRangeOf(good);
  // A cut at the end or in the middle loses the closing record, so both report it missing. A
  // changed byte in the middle leaves that record in place and is caught by the checksum. The
  // damage uses XOR because it changes the byte whatever its value was, while a fixed value might
  // already be there.
  struct Case {
    const char* label;
    std::function<void(std::string&)> damage;
    const char* problem;
  } cases[] = {
      {"last byte cut off", [](std::string& b) { b.pop_back(); }, "chýba záverečný záznam"},
      {"cut inside the archive", [&](std::string& b) { b.resize(range.offset + range.size / 2); },
       "chýba záverečný záznam"},
      {"one byte of the archive changed", [&](std::string& b) { b[range.offset + range.size / 2] ^= 0x20; },
       "kontrolný súčet SHA-256 archívu nesedí"},
      {"trailer gives another size", [](std::string& b) { b[b.size() - 40] ^= 0x01; }, "poloha archívu"},
      {"no archive appended", [](std::string& b) { b = ReadBytes(HALV_HALVSFX); }, "chýba záverečný záznam"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so the damage does not add up.
    std::string bytes = good;
    c.damage(bytes);
    WriteBytes(exe, bytes);
    const Outcome run = Run(exe, {"/dir=" + std::string(kUpg), "/silent"});
    EXPECT_EQ(run.exit_code, 2) << c.label;
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with the text.
    EXPECT_EQ(run.err.rfind("Archív upgradu je poškodený: ", 0), 0u) << c.label << ": " << run.err;
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.label << ": " << run.err;
    EXPECT_FALSE(fs::exists(Upg())) << c.label << ": the target folder was made";
  }
}

TEST_F(ExtractorTest, EntryThatWouldLandOutsideTheFolderOrIsNoWindowsNameStopsEverything) {
  using Item = ZipItem;
  struct Case {
    const char* label;
    // The link case needs two entries: the link alone points out of the folder, and the file after
    // it would be written through it.
    std::vector<Item> bad;  // after one good entry
    // Just the end of the name where libarchive may have turned its backslashes into slashes,
    // otherwise the full name in quotes, in some cases with the reason after it.
    std::string named;      // what the message names
    uint32_t mode = 0;      // a Unix mode forced onto the last entry
  } cases[] = {
      {"parent folder", {{Item::kFile, "../Zlý.txt", "x"}}, "'../Zlý.txt'"},
      {"parent of a subfolder", {{Item::kFile, "Dáta/../../Zlý.txt", "x"}}, "'Dáta/../../Zlý.txt'"},
      // libarchive itself turns the backslashes of a name without any "/" into slashes; with a
      // "/" in it they stay, and the extractor must read them as separators.
      {"parent behind a backslash", {{Item::kFile, "..\\Zlý.txt", "x"}}, "Zlý.txt'"},
      {"backslashes after a slash", {{Item::kFile, "Dáta/..\\..\\Zlý.txt", "x"}}, "'Dáta/..\\..\\Zlý.txt'"},
      {"dots and a blank", {{Item::kFile, "Dáta/.. /Zlý.txt", "x"}}, "'Dáta/.. /Zlý.txt'"},
      {"absolute path", {{Item::kFile, "/tmp/Zlý.txt", "x"}}, "'/tmp/Zlý.txt'"},
      {"drive letter", {{Item::kFile, "C:Zlý.txt", "x"}}, "'C:Zlý.txt'"},
      {"UNC path", {{Item::kFile, "\\\\server\\share\\Zlý.txt", "x"}}, "Zlý.txt'"},
      {"line end, which would forge a line of the listing",
       {{Item::kFile, "Zlý\nRozbaľujem x.txt", "x"}},
       "'Zlý\nRozbaľujem x.txt': znak"},
      {"wildcard", {{Item::kFile, "Dáta/*.mdb", "x"}}, "'Dáta/*.mdb': znak"},
      {"symbolic link and a file through it",
       {{Item::kSymlink, "Odkaz", ".."}, {Item::kFile, "Odkaz/Zlý.txt", "x"}},
       "'Odkaz': symbolický odkaz"},
      {"device", {{Item::kFile, "Zlý.txt", ""}}, "'Zlý.txt': zariadenie", S_IFCHR | 0644},
  };
  const fs::path exe = root_.Root() / "HalvXUpg.exe";
  for (const Case& c : cases) {
    // The good entry comes first, so a program that wrote while reading would leave Dobrý.txt
    // behind before it met the bad one.
    std::vector<Item> items{{Item::kFile, "Dobrý.txt", "dobrý"}};
    items.insert(items.end(), c.bad.begin(), c.bad.end());
    std::string zip = Zip(items);
    // A device is made by packing an ordinary empty file and then overwriting its mode; 0 leaves
    // the archive alone.
    if (c.mode != 0)
      zip = WithUnixMode(zip, items.back().name, c.mode);
    WriteSelfExtractor(exe, zip);
    const Outcome run = Run(exe, {"/dir=" + std::string(kUpg), "/silent"});
    EXPECT_EQ(run.exit_code, 3) << c.label << ": " << run.err;
    EXPECT_EQ(run.err.rfind("Archív obsahuje nebezpečnú položku '", 0), 0u) << c.label << ": " << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << c.label << ": " << run.err;
    EXPECT_FALSE(fs::exists(Upg())) << c.label << ": something was written";
    // "Dáta/../../Zlý.txt" climbs from Upg/Dáta to Temp, which is inside the root and found by
    // this search. The absolute path would land outside the root and needs the check that follows.
    EXPECT_FALSE(AnywhereInRoot("Zlý.txt")) << c.label;
    EXPECT_FALSE(fs::exists("/tmp/Zlý.txt")) << c.label;
  }
}

TEST_F(ExtractorTest, LinkInTheTargetIsNeverWrittenThrough) {
  // Stands outside drive C. Anything written through a link would show up here as a new or changed
  // file.
  const fs::path decoy = root_.Root() / "decoy";
  root_.Put("decoy/Cudzí.txt", "cudzí");
  root_.Put("payload/Upg.ini", "[Upg]\r\n");
  root_.Put("payload/Reports/Zostava.rpt", "zostava");
  root_.Put("payload/HalvDir/HalvUpgr.exe", "program");
  root_.Put("payload/Templates/Reports/Faktúra.rpt", "faktúra");
  const fs::path exe = Pack(root_.Root() / "payload");
  const std::string upg(kUpg);
  struct Case {
    const char* label;
    const char* link;    // below the target folder; the target itself when empty
    fs::path points_to;  // the link's target
    // Follows the payload's spelling: the link on the disk is REPORTS, but the message has to say
    // Reports.
    std::string named;   // the Windows path the message names
  } cases[] = {
      {"a folder of the payload", "Reports", decoy, upg + "\\Reports"},
      {"another folder of the payload", "HalvDir", decoy, upg + "\\HalvDir"},
      {"a folder inside a real one", "Templates/Reports", decoy, upg + "\\Templates\\Reports"},
      {"a folder in other letter case", "REPORTS", decoy, upg + "\\Reports"},
      {"in place of a file", "Upg.ini", decoy / "Cudzí.txt", upg + "\\Upg.ini"},
      {"the target folder itself", "", decoy, upg},
  };
  const auto decoy_before = TreeOf(decoy);
  for (const Case& c : cases) {
    fs::remove_all(Upg());  // a link goes as a link
    // The empty name needs its own branch: joining it would append a separator, and the result
    // would no longer equal Upg() in the test below.
    const fs::path link = *c.link == '\0' ? Upg() : Upg() / c.link;
    if (link != Upg()) {
      // Gives the nested link a real parent folder, and the target some old content that must
      // survive the refusal.
      fs::create_directories(Upg() / "Templates");
      root_.Put("drive_c/KORVEN/Halvora/Temp/Upg/Upg.ini", "starý");
      // Matters when the link takes the place of Upg.ini, which was just written: a link cannot be
      // created over an existing name. In the other cases there is nothing to remove.
      fs::remove(link);
    }
    fs::create_symlink(c.points_to, link);
    // Taken from the parent, so that it also covers the case where Upg itself is the link.
    const auto target_before = TreeOf(Upg().parent_path());

    const Outcome run = Run(exe, {"/dir=" + upg, "/silent"});

    EXPECT_EQ(run.exit_code, 3) << c.label << ": " << run.err;
    EXPECT_NE(run.err.find(c.named + " je symbolický odkaz"), std::string::npos)
        << c.label << ": " << run.err;
    EXPECT_TRUE(TreeOf(decoy) == decoy_before) << c.label << ": written outside the target";
    EXPECT_TRUE(TreeOf(Upg().parent_path()) == target_before) << c.label << ": something was written";
  }
}

TEST_F(ExtractorTest, NothingIsWrittenUntilTheWholeArchiveHasPassed) {
  using Item = ZipItem;
  const std::vector<Item> good{{Item::kFile, "Upg.ini", "[Upg]\r\n"},
                               {Item::kFolder, "Dáta/", ""},
                               {Item::kFile, "Dáta/Obce.mdb", Bytes(100000, 3)},
                               {Item::kFile, "Novinky.rtf", "{\\rtf1 Novinky}"}};
  // Puts the defect behind the sound entries. A program that unpacked in a single pass would have
  // replaced Upg.ini by the time it got there.
  const auto with = [&](std::vector<Item> extra) {
    std::vector<Item> items = good;
    items.insert(items.end(), extra.begin(), extra.end());
    return Zip(items);
  };
  // One more than the 255 bytes that common Linux file systems allow for a name.
  const std::string too_long(256, 'x');
  // Clashes also count for folders that have no entry of their own: "DÁTA/Ulice.mdb" implies a
  // folder DÁTA beside Dáta, and "Novinky.rtf/x.txt" makes a folder of a name that is already a
  // file.
  struct Case {
    const char* label;
    std::string zip;
    int exit_code;
    std::string problem;
  } cases[] = {
      {"a wrong CRC in the last entry", WithWrongCrc(Zip(good), "Novinky.rtf"), 2,
       "Archív upgradu je poškodený: položka 'Novinky.rtf' sa nedá rozbaliť"},
      // A reader that goes by local headers would write ../Novi.rtf outside the target.
      {"a local header that names another file than the directory",
       WithLocalName(Zip(good), "Novinky.rtf", "../Novi.rtf"), 2,
       "Archív upgradu je poškodený: položka 'Novinky.rtf' sa nedá rozbaliť (jej hlavička nesedí so "
       "zoznamom"},
      {"names that differ in letter case only", with({{Item::kFile, "UPG.INI", "iný"}}), 2,
       "Archív upgradu je poškodený: 'UPG.INI' a 'Upg.ini' sa líšia len veľkosťou písmen"},
      {"folders that differ in letter case only", with({{Item::kFile, "DÁTA/Ulice.mdb", "ulice"}}), 2,
       "Archív upgradu je poškodený: 'DÁTA' a 'Dáta' sa líšia len veľkosťou písmen"},
      {"a file and a folder of one name", with({{Item::kFile, "Novinky.rtf/x.txt", "x"}}), 2,
       "Archív upgradu je poškodený: 'Novinky.rtf' je súbor aj priečinok"},
      {"a name longer than the file system holds", with({{Item::kFile, "Nový/" + too_long + "/x.txt", "x"}}),
       4, "Rozbaľovanie zlyhalo: Názov " + std::string(kUpg) + "\\Nový\\" + too_long + " nie je platný."},
  };
  const fs::path exe = root_.Root() / "HalvXUpg.exe";
  root_.Put("drive_c/KORVEN/Halvora/Temp/Upg/Upg.ini", "starý");
  // The old folder differs from the payload's Dáta in letter case, which is allowed on the disk;
  // the clash reported below is between two names within the archive.
  root_.Put("drive_c/KORVEN/Halvora/Temp/Upg/DÁTA/Obce.mdb", "stará");
  // One snapshot serves all the cases, since none of them may change the folder.
  const auto before = TreeOf(Upg());
  for (const Case& c : cases) {
    WriteSelfExtractor(exe, c.zip);
    const Outcome run = Run(exe, {"/dir=" + std::string(kUpg), "/silent"});
    EXPECT_EQ(run.exit_code, c.exit_code) << c.label << ": " << run.err;
    EXPECT_EQ(run.err.rfind(c.problem, 0), 0u) << c.label << ": " << run.err;
    EXPECT_TRUE(TreeOf(Upg()) == before) << c.label << ": something was written";
  }
}

TEST_F(ExtractorTest, RefusesArchivesThatWouldUnpackBeyondReason) {
  using Item = ZipItem;
  // 20 << 20 is 20,971,520 zero bytes, which deflate packs about a thousand to one, far past the
  // limit of 200. The second archive is tiny but declares 2^60 bytes, and the answer expected
  // there is about disk space, with code 4. The repeated file has other content the second time,
  // so it would matter which one won. The repeated folder has a file in between, so comparing
  // neighbouring entries would miss it.
  struct Case {
    const char* label;
    std::string zip;
    int exit_code;
    std::string problem;
  } cases[] = {
      {"zeros that pack a thousand to one",
       Zip({{Item::kFile, "Upg.ini", "[Upg]\r\n"}, {Item::kFile, "Nuly.bin", std::string(20 << 20, '\0')}}),
       2, "viac ako 200-násobok archívu"},
      {"a small file declared larger than any disk",
       WithDeclaredSize(Zip({{Item::kFile, "Upg.ini", "[Upg]\r\n"}, {Item::kFile, "Veľký.bin", "x"}}),
                        "Veľký.bin", uint64_t{1} << 60),
       4, "nie je dosť miesta"},
      {"a name that repeats",
       Zip({{Item::kFile, "Upg.ini", "[Upg]\r\n"}, {Item::kFile, "Upg.ini", "[Upg]\r\nNový=1\r\n"}}), 2,
       "'Upg.ini' sa opakuje"},
      {"a folder that repeats",
       Zip({{Item::kFolder, "Dáta/", ""}, {Item::kFile, "Dáta/x.txt", "x"}, {Item::kFolder, "Dáta/", ""}}), 2,
       "'Dáta' sa opakuje"},
  };
  const fs::path exe = root_.Root() / "HalvXUpg.exe";
  root_.Put("drive_c/KORVEN/Halvora/Temp/Upg/Upg.ini", "starý");
  const auto before = TreeOf(Upg());
  for (const Case& c : cases) {
    WriteSelfExtractor(exe, c.zip);
    const Outcome run = Run(exe, {"/dir=" + std::string(kUpg), "/silent"});
    EXPECT_EQ(run.exit_code, c.exit_code) << c.label << ": " << run.err;
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.label << ": " << run.err;
    // The user must also be told that nothing was unpacked, not just why.
    EXPECT_NE(run.err.find("Nič sa nerozbalilo."), std::string::npos) << c.label << ": " << run.err;
    EXPECT_TRUE(TreeOf(Upg()) == before) << c.label << ": something was written";
  }
}

TEST_F(ExtractorTest, RefusesBadArgumentsAndTargetsItCannotWrite) {
  const fs::path exe = Pack(SmallPayload());
  const std::string upg(kUpg);
  using Tree = std::map<std::string, std::string>;
  struct Case {
    const char* label;
    std::function<void()> setup;
    std::vector<std::string> args;
    int exit_code;
    std::string problem;
    // Includes what setup put there. In the last case Upg.ini could have been written before the
    // clash at Šablóny, and its absence here shows that the targets are checked first.
    Tree left;  // the Temp folder afterwards
  } cases[] = {
      {"no arguments", [] {}, {}, 1, "Chýba cieľový priečinok", {}},
      {"only /silent", [] {}, {"/silent"}, 1, "Chýba cieľový priečinok", {}},
      {"an empty folder", [] {}, {"/dir=\"\"", "/silent"}, 1, "Chýba cieľový priečinok", {}},
      {"an unknown switch", [] {}, {"/dir=" + upg, "/quiet"}, 1, "Neznámy argument: /quiet", {}},
      {"two folders", [] {}, {"/dir=C:\\A", "/dir=C:\\B"}, 1, "viackrát", {}},
      {"the folder's parent is missing",
       [] {},
       {"/dir=C:\\KORVEN\\Chýba\\Upg", "/silent"},
       4,
       "Cesta C:\\KORVEN\\Chýba\\Upg sa nenašla.",
       {}},
      {"an unknown drive", [] {}, {"/dir=Q:\\Upg", "/silent"}, 4, "Q:", {}},
      {"a file where the folder goes",
       [&] { root_.Put("drive_c/KORVEN/Halvora/Temp/Upg", "x"); },
       {"/dir=" + upg, "/silent"},
       4,
       upg + " je súbor",
       {{"Upg", "x"}}},
      {"a folder where a file goes",
       [&] { fs::create_directories(Upg() / "Upg.ini"); },
       {"/dir=" + upg, "/silent"},
       4,
       upg + "\\Upg.ini je priečinok",
       {{"Upg/", ""}, {"Upg/Upg.ini/", ""}}},
      {"a file where a subfolder goes",
       [&] { root_.Put("drive_c/KORVEN/Halvora/Temp/Upg/Šablóny", "x"); },
       {"/dir=" + upg, "/silent"},
       4,
       upg + "\\Šablóny je súbor",
       {{"Upg/", ""}, {"Upg/Šablóny", "x"}}},
  };
  for (const Case& c : cases) {
    // Goes before setup, because a case may have left Upg as a file where the next needs a folder.
    fs::remove_all(Upg());
    c.setup();
    const Outcome run = Run(exe, c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.label << ": " << run.err;
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.label << ": " << run.err;
    // The usage line belongs to mistakes in the arguments; code 4 concerns the target, where it is
    // not asked for.
    if (c.exit_code == 1) {
      EXPECT_NE(run.err.find("Použitie: HalvXUpg.exe /dir="), std::string::npos) << c.label;
    }
    // A target that cannot take the payload is found before anything is written, and no
    // temporary file is left.
    EXPECT_TRUE(TreeOf(Upg().parent_path()) == c.left) << c.label;
    // The missing parent lies outside Temp, so the comparison above would not notice if the
    // program had created it.
    EXPECT_FALSE(fs::exists(root_.DriveC() / "KORVEN/Chýba")) << c.label;
  }
}

}  // namespace
}  // namespace halv::testing
