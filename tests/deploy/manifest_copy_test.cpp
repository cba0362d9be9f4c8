// The copy of the new program files: the manifest pass, the two listing passes, what the window
// shows meanwhile, and the folder helpers they use.

#include "deploy/manifest_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "deploy/deploy_fixture.h"
#include "platform/text.h"
#include "util/strings.h"

namespace halv::deploy {
namespace {

using Files = std::map<std::string, std::string>;
using Entries = std::vector<std::pair<std::string, std::string>>;  // SourceFile, TargetDir

constexpr const char* kRepeat = "\r\n\r\nUpgrade bol neúspešný a treba ho zopakovať.";

std::string CopyError(const std::string& description) {
  return "Chyba pri kopírovaní súboru: " + description + kRepeat;
}

// A manifest as a vendor writes it; an empty TargetDir leaves its key out.
std::string Manifest(const Entries& entries) {
  std::string sources, targets;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string key = std::to_string(i + 1);
    sources += key + "=" + entries[i].first + "\r\n";
    if (!entries[i].second.empty())
      targets += key + "=" + entries[i].second + "\r\n";
  }
  return "[UpgGlobal]\r\nFileCount=" + std::to_string(entries.size()) + "\r\n[SourceFile]\r\n" + sources +
         "[TargetDir]\r\n" + targets;
}

// Consecutive equal frames are one picture for the user.
std::vector<Frame> Seen(const std::vector<Frame>& frames) {
  std::vector<Frame> seen;
  for (const Frame& f : frames) {
    if (seen.empty() || !(seen.back() == f))
      seen.push_back(f);
  }
  return seen;
}

std::string Bar(int percent) {
  return std::string(kCopyProgressText) + ": " + std::to_string(percent) + " %";
}

class CopyUpgradeFilesTest : public DeployTest {
 protected:
  void PutAll(const Files& files) {
    for (const auto& [path, bytes] : files)
      Put(path, bytes);
  }
  void PutManifest(const std::string& manifest) {
    Put(std::string(kPayload) + "Upg.ini", text::EncodeCp1250(manifest));
  }
  bool Copy(const std::string& mode, const std::string& pattern = "", const std::string& keep = "",
            bool quiet = false) {
    return CopyUpgradeFiles(mode, pattern, keep, quiet, state, root.Env(), shell, window);
  }
  // The installation without its payload folder.
  Files Installation() const {
    Files files = Tree(kInstall);
    std::erase_if(files, [](const auto& item) { return item.first.rfind("Temp/", 0) == 0; });
    return files;
  }
};

TEST_F(CopyUpgradeFilesTest, ManifestPassCopiesEachEntryAndReportsEachFailure) {
  struct Case {
    const char* label;
    std::optional<std::string> manifest;  // none: no Upg.ini
    Files before;                         // below drive C
    std::vector<std::string> read_only;   // below the installation
    Files installation;                   // afterwards, without Temp
    std::vector<std::string> boxes;
    Files system = {};  // C:\windows\system32 afterwards
    bool quiet = false;
    int not_copied = 0;
  } cases[] = {
      {"no Upg.ini",
       std::nullopt,
       {{"KORVEN/Halvora/Halvora.exe", "starý"}},
       {},
       {{"Halvora.exe", "starý"}, {"Udzs/", ""}},
       {}},
      {"entries beyond the count are left out",
       "[upgglobal]\r\nfilecount=1\r\n[sourcefile]\r\n1=A.txt\r\n2=B.txt\r\n[targetdir]\r\n1=%HalvFolder%\r\n"
       "2=%HalvFolder%\r\n",
       {{"KORVEN/Halvora/Temp/Upg/A.txt", "a"}, {"KORVEN/Halvora/Temp/Upg/B.txt", "b"}},
       {},
       {{"A.txt", "a"}, {"Udzs/", ""}},
       {}},
      {"the manifest is read whole before the first copy",
       // Entry 1 puts another manifest in place of the payload's own.
       Manifest({{"..\\Upg.ini", "%HalvFolder%Temp\\Upg\\Data"},
                 {"A.txt", "%HalvFolder%"},
                 {"B.txt", "%HalvFolder%"}}),
       {{"KORVEN/Halvora/Temp/Upg.ini", Manifest({{"Iný.txt", "%HalvFolder%"}})},
        {"KORVEN/Halvora/Temp/Upg/A.txt", "a"},
        {"KORVEN/Halvora/Temp/Upg/B.txt", "b"},
        {"KORVEN/Halvora/Temp/Upg/Iný.txt", "iný"}},
       {},
       {{"A.txt", "a"}, {"B.txt", "b"}, {"Udzs/", ""}},
       {}},
      {"keep-existing entry among three",
       Manifest({{"Halvora.exe", "%HalvFolder%"},
                 {"Halvora.ini\\", "%HalvFolder%"},
                 {"Data\\Faktúra.rtf", "%HalvFolder%"}}),
       {{"KORVEN/Halvora/Halvora.exe", "starý"},
        {"KORVEN/Halvora/Halvora.ini", "moje nastavenia"},
        {"KORVEN/Halvora/Data/Faktúra.rtf", "stará"},
        {"KORVEN/Halvora/Temp/Upg/Halvora.exe", "nový"},
        {"KORVEN/Halvora/Temp/Upg/Halvora.ini", "predvolené"},
        {"KORVEN/Halvora/Temp/Upg/Data/Faktúra.rtf", "nová"}},
       {},
       {{"Data/", ""},
        {"Data/Faktúra.rtf", "nová"},
        {"Halvora.exe", "nový"},
        {"Halvora.ini", "moje nastavenia"},
        {"Udzs/", ""}},
       {}},
      {"keep-existing tested at folder, backslash and name",
       Manifest({{"Nastav.ini\\", "%HalvFolder%Data"}, {"Nový.ini\\", "%HalvFolder%Data"}}),
       {{"KORVEN/Halvora/Data/Nastav.ini", "moje"},
        {"KORVEN/Halvora/Temp/Upg/Nastav.ini", "predvolené"},
        {"KORVEN/Halvora/Temp/Upg/Nový.ini", "nový"}},
       {},
       {{"Data/", ""}, {"Data/Nastav.ini", "moje"}, {"Data/Nový.ini", "nový"}, {"Udzs/", ""}},
       {}},
      {"placeholders in any letter case",
       Manifest({{"Obce.txt", "%halvfolder%Data\\"},
                 {"Ulice.txt", "%HALVFOLDER%Data\\"},
                 {"zlib.dll", "%systemfolder%"}}),
       {{"KORVEN/Halvora/Data/Obce.txt", "staré"},
        {"KORVEN/Halvora/Temp/Upg/Obce.txt", "obce"},
        {"KORVEN/Halvora/Temp/Upg/Ulice.txt", "ulice"},
        {"KORVEN/Halvora/Temp/Upg/zlib.dll", "nová"},
        {"windows/system32/kernel32.dll", "k"}},
       {},
       {{"Data/", ""}, {"Data/Obce.txt", "obce"}, {"Data/Ulice.txt", "ulice"}, {"Udzs/", ""}},
       {},
       {{"kernel32.dll", "k"}, {"zlib.dll", "nová"}}},
      {"the system folder keeps a library it has",
       Manifest({{"zlib.dll\\", "%SystemFolder%"}, {"msvbvm60.dll\\", "%SystemFolder%"}}),
       {{"windows/system32/zlib.dll", "systémová"},
        {"KORVEN/Halvora/Temp/Upg/zlib.dll", "nová"},
        {"KORVEN/Halvora/Temp/Upg/msvbvm60.dll", "vb"}},
       {},
       {{"Udzs/", ""}},
       {},
       {{"msvbvm60.dll", "vb"}, {"zlib.dll", "systémová"}}},
      {"a sub-folder entry goes to the same sub-folder",
       Manifest({{"Reports\\Template\\PD.rtf", "%HalvFolder%"}}),
       {{"KORVEN/Halvora/Reports/Template/PD.rtf", "starý"},
        {"KORVEN/Halvora/Temp/Upg/Reports/Template/PD.rtf", "nový"}},
       {},
       {{"Reports/", ""}, {"Reports/Template/", ""}, {"Reports/Template/PD.rtf", "nový"}, {"Udzs/", ""}},
       {}},
      {"a sub-folder entry whose folder is missing",
       Manifest({{"Reports\\Template\\PD.rtf", "%HalvFolder%"}, {"Halvora.exe", "%HalvFolder%"}}),
       {{"KORVEN/Halvora/Temp/Upg/Reports/Template/PD.rtf", "nový"},
        {"KORVEN/Halvora/Temp/Upg/Halvora.exe", "nový"}},
       {},
       {{"Halvora.exe", "nový"}, {"Udzs/", ""}},
       {CopyError("Cesta k súboru C:\\KORVEN\\Halvora\\Reports\\Template\\PD.rtf sa nenašla.")},
       {},
       false,
       1},
      {"a read-only target fails, the next entries still copy",
       Manifest(
           {{"Halvora.exe", "%HalvFolder%"}, {"HalvLib.dll", "%HalvFolder%"}, {"Popis.txt", "%HalvFolder%"}}),
       {{"KORVEN/Halvora/Halvora.exe", "starý"},
        {"KORVEN/Halvora/Temp/Upg/Halvora.exe", "nový"},
        {"KORVEN/Halvora/Temp/Upg/HalvLib.dll", "knižnica"},
        {"KORVEN/Halvora/Temp/Upg/Popis.txt", "popis"}},
       {"Halvora.exe"},
       {{"Halvora.exe", "starý"}, {"HalvLib.dll", "knižnica"}, {"Popis.txt", "popis"}, {"Udzs/", ""}},
       {CopyError("Prístup k C:\\KORVEN\\Halvora\\Halvora.exe bol odmietnutý.")},
       {},
       false,
       1},
      {"quiet: the same failure without a message",
       Manifest({{"Halvora.exe", "%HalvFolder%"}, {"Popis.txt", "%HalvFolder%"}}),
       {{"KORVEN/Halvora/Halvora.exe", "starý"},
        {"KORVEN/Halvora/Temp/Upg/Halvora.exe", "nový"},
        {"KORVEN/Halvora/Temp/Upg/Popis.txt", "popis"}},
       {"Halvora.exe"},
       {{"Halvora.exe", "starý"}, {"Popis.txt", "popis"}, {"Udzs/", ""}},
       {},
       {},
       true,
       1},
      {"a source the payload lacks",
       Manifest({{"Chýba.dll", "%HalvFolder%"}, {"Popis.txt", "%HalvFolder%"}}),
       {{"KORVEN/Halvora/Temp/Upg/Popis.txt", "popis"}},
       {},
       {{"Popis.txt", "popis"}, {"Udzs/", ""}},
       {CopyError("Súbor C:\\KORVEN\\Halvora\\Temp\\Upg\\Chýba.dll sa nenašiel.")},
       {},
       false,
       1},
      {"an entry without a target folder never reaches the drive's root",
       Manifest({{"Halvora.exe", ""}, {"Popis.txt", "%HalvFolder%"}}),
       {{"KORVEN/Halvora/Temp/Upg/Halvora.exe", "nový"}, {"KORVEN/Halvora/Temp/Upg/Popis.txt", "popis"}},
       {},
       {{"Popis.txt", "popis"}, {"Udzs/", ""}},
       {CopyError("Súbor Halvora.exe (položka 1 v Upg.ini) nemá cieľový priečinok.")},
       {},
       false,
       1},
  };
  for (const Case& c : cases) {
    Reset();
    PutAll(c.before);
    if (c.manifest)
      PutManifest(*c.manifest);
    for (const std::string& file : c.read_only)
      MakeReadOnly(kInstall + file);

    int not_copied = -1;
    EXPECT_TRUE(CopyUpgradeFiles("", "", "", c.quiet, state, root.Env(), shell, window, &not_copied))
        << c.label;
    EXPECT_EQ(not_copied, c.not_copied) << c.label;

    EXPECT_EQ(Installation(), c.installation) << c.label;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.label;
    EXPECT_EQ(Tree("windows/system32"), c.system) << c.label;
    EXPECT_FALSE(std::filesystem::exists(C("Halvora.exe"))) << c.label;
    for (const std::string& file : c.read_only)
      EXPECT_TRUE(IsReadOnly(kInstall + file)) << c.label << ": attributes are left alone";
    if (!c.manifest) {
      EXPECT_TRUE(shell.frames.empty()) << c.label << ": no progress shown";
    }
  }
}

TEST_F(CopyUpgradeFilesTest, CountThatIsNoWholeNumberIsAnErrorOfTheManifest) {
  struct Case {
    std::string count;
    std::string failure;  // "" = a count the pass follows
  } cases[] = {
      {"2.5", "Počet súborov v Upg.ini (FileCount=2.5) nie je celé číslo."},
      {"dva", "Počet súborov v Upg.ini (FileCount=dva) nie je celé číslo."},
      {"1x", "Počet súborov v Upg.ini (FileCount=1x) nie je celé číslo."},
      {"+-1", "Počet súborov v Upg.ini (FileCount=+-1) nie je celé číslo."},
      {"70000", "Počet súborov v Upg.ini (FileCount=70000) je mimo rozsahu -32768 až 32767."},
      {"99999999999999999999",
       "Počet súborov v Upg.ini (FileCount=99999999999999999999) je mimo rozsahu -32768 až 32767."},
      {"+1", ""},
  };
  for (const Case& c : cases) {
    Reset();
    Put(std::string(kPayload) + "Halvora.exe", "nový");
    PutManifest("[UpgGlobal]\r\nFileCount=" + c.count +
                "\r\n[SourceFile]\r\n1=Halvora.exe\r\n[TargetDir]\r\n1=%HalvFolder%\r\n");
    EXPECT_EQ(Copy(""), c.failure.empty()) << c.count;
    EXPECT_EQ(BoxTexts(), c.failure.empty() ? std::vector<std::string>{} : std::vector{CopyError(c.failure)})
        << c.count;
    const Files copied = {{"Halvora.exe", "nový"}, {"Udzs/", ""}};
    const Files untouched = {{"Udzs/", ""}};
    EXPECT_EQ(Installation(), c.failure.empty() ? copied : untouched) << c.count;
  }
}

TEST_F(CopyUpgradeFilesTest, CaptionAndBarFollowEveryEntryCopiedSkippedOrFailed) {
  struct Case {
    const char* label;
    Entries entries;
    Files before;
    std::vector<Frame> seen;
  } cases[] = {
      {"keep-existing entry among three",
       {{"Halvora.exe", "%HalvFolder%"}, {"Halvora.ini\\", "%HalvFolder%"}, {"Chýba.dll", "%HalvFolder%"}},
       {{"KORVEN/Halvora/Halvora.ini", "moje"},
        {"KORVEN/Halvora/Temp/Upg/Halvora.exe", "nový"},
        {"KORVEN/Halvora/Temp/Upg/Halvora.ini", "predvolené"}},
       {{"", Bar(0)},
        {"Kopírujem Halvora.exe  (1 / 3)", Bar(0)},
        {"Kopírujem Halvora.exe  (1 / 3)", Bar(33)},
        {"Kopírujem Halvora.ini  (2 / 3)", Bar(33)},
        {"Kopírujem Halvora.ini  (2 / 3)", Bar(67)},
        {"Kopírujem Chýba.dll  (3 / 3)", Bar(67)},
        {"Kopírujem Chýba.dll  (3 / 3)", Bar(100)}}},
      {"seven entries, one in a sub-folder",
       {{"1.txt", "%HalvFolder%"},
        {"2.txt", "%HalvFolder%"},
        {"3.txt", "%HalvFolder%"},
        {"4.txt", "%HalvFolder%"},
        {"5.txt", "%HalvFolder%"},
        {"6.txt", "%HalvFolder%"},
        {"Data\\7.txt", "%HalvFolder%"}},
       {},
       {{"", Bar(0)},
        {"Kopírujem 1.txt  (1 / 7)", Bar(0)},
        {"Kopírujem 1.txt  (1 / 7)", Bar(14)},
        {"Kopírujem 2.txt  (2 / 7)", Bar(14)},
        {"Kopírujem 2.txt  (2 / 7)", Bar(29)},
        {"Kopírujem 3.txt  (3 / 7)", Bar(29)},
        {"Kopírujem 3.txt  (3 / 7)", Bar(43)},
        {"Kopírujem 4.txt  (4 / 7)", Bar(43)},
        {"Kopírujem 4.txt  (4 / 7)", Bar(57)},
        {"Kopírujem 5.txt  (5 / 7)", Bar(57)},
        {"Kopírujem 5.txt  (5 / 7)", Bar(71)},
        {"Kopírujem 6.txt  (6 / 7)", Bar(71)},
        {"Kopírujem 6.txt  (6 / 7)", Bar(86)},
        {"Kopírujem Data\\7.txt  (7 / 7)", Bar(86)},
        {"Kopírujem Data\\7.txt  (7 / 7)", Bar(100)}}},
  };
  for (const Case& c : cases) {
    Reset();
    PutAll(c.before);
    PutManifest(Manifest(c.entries));
    EXPECT_TRUE(Copy("")) << c.label;
    EXPECT_EQ(Seen(shell.frames), c.seen) << c.label;
    // The bar is drawn at 100 % once more after the last entry, which changes nothing on screen.
    ASSERT_FALSE(shell.frames.empty());
    EXPECT_EQ(shell.frames.back(), c.seen.back()) << c.label;
  }
}

TEST_F(CopyUpgradeFilesTest, ListingPassesCopyTheMatchingFilesOfOneFolder) {
  struct Case {
    const char* label;
    std::string mode, pattern, keep;
    Files before;
    bool result;
    Files installation;  // afterwards, without Temp
    std::vector<std::string> boxes = {};
    std::string log = {};  // a part of the upgrade log
  } cases[] = {
      {"report templates, not a name without a dot",
       "RT",
       "",
       "",
       {{"KORVEN/Halvora/Reports/Template/PD.rtf", "starý"},
        {"KORVEN/Halvora/Temp/Upg/Templates/Reports/PD.rtf", "nový"},
        {"KORVEN/Halvora/Temp/Upg/Templates/Reports/Faktúra.rtf", "faktúra"},
        {"KORVEN/Halvora/Temp/Upg/Templates/Reports/README", "bez bodky"}},
       true,
       {{"Reports/", ""},
        {"Reports/Template/", ""},
        {"Reports/Template/Faktúra.rtf", "faktúra"},
        {"Reports/Template/PD.rtf", "nový"},
        {"Udzs/", ""}}},
      {"\"rt\" in lower case, the Template level created",
       "rt",
       "",
       "",
       {{"KORVEN/Halvora/Reports/Zostavy.ini", "z"},
        {"KORVEN/Halvora/Temp/Upg/Templates/Reports/PD.rtf", "nový"}},
       true,
       {{"Reports/", ""},
        {"Reports/Template/", ""},
        {"Reports/Template/PD.rtf", "nový"},
        {"Reports/Zostavy.ini", "z"},
        {"Udzs/", ""}}},
      {"no report templates in the payload",
       "RT",
       "",
       "",
       {{"KORVEN/Halvora/Temp/Upg/Upg.ini", ""}},
       true,
       {{"Udzs/", ""}}},
      {"no Reports folder in the installation",
       "RT",
       "",
       "",
       {{"KORVEN/Halvora/Temp/Upg/Templates/Reports/PD.rtf", "nový"}},
       true,
       {{"Udzs/", ""}},
       {CopyError("Cesta k súboru C:\\KORVEN\\Halvora\\Reports\\Template\\PD.rtf sa nenašla.")}},
      {"folder pass with a pattern and a keep list",
       "DIR=Šablóny\\Faktúry",
       "*.RTF",
       "iná.rtf;VLASTNÁ.rtf;",
       {{"KORVEN/Halvora/Šablóny/Faktúry/Vlastná.rtf", "moja"},
        {"KORVEN/Halvora/Šablóny/Faktúry/Stará.rtf", "stará"},
        {"KORVEN/Halvora/Temp/Upg/Šablóny/Faktúry/Stará.rtf", "obnovená"},
        {"KORVEN/Halvora/Temp/Upg/Šablóny/Faktúry/Vlastná.rtf", "predvolená"},
        {"KORVEN/Halvora/Temp/Upg/Šablóny/Faktúry/Nová.rtf", "nová"},
        {"KORVEN/Halvora/Temp/Upg/Šablóny/Faktúry/Iná.rtf", "iná"},
        {"KORVEN/Halvora/Temp/Upg/Šablóny/Faktúry/Popis.txt", "popis"}},
       true,
       {{"Šablóny/", ""},
        {"Šablóny/Faktúry/", ""},
        {"Šablóny/Faktúry/Iná.rtf", "iná"},  // kept only where it already is
        {"Šablóny/Faktúry/Nová.rtf", "nová"},
        {"Šablóny/Faktúry/Stará.rtf", "obnovená"},  // not in the list: overwritten
        {"Šablóny/Faktúry/Vlastná.rtf", "moja"},
        {"Udzs/", ""}}},
      {"folder pass in lower case makes its whole path",
       "dir=Šablóny\\Faktúry\\",
       "",
       "",
       {{"KORVEN/Halvora/Temp/Upg/Šablóny/Faktúry/Nová.rtf", "nová"},
        {"KORVEN/Halvora/Temp/Upg/Šablóny/Faktúry/Popis.txt", "popis"}},
       true,
       {{"Šablóny/", ""},
        {"Šablóny/Faktúry/", ""},
        {"Šablóny/Faktúry/Nová.rtf", "nová"},
        {"Šablóny/Faktúry/Popis.txt", "popis"},
        {"Udzs/", ""}}},
      {"folder pass that cannot create its path",
       "DIR=Šablóny\\Faktúry",
       "",
       "",
       {{"KORVEN/Halvora/Šablóny", "súbor v ceste"},
        {"KORVEN/Halvora/Temp/Upg/Šablóny/Faktúry/Nová.rtf", "nová"}},
       false,
       {{"Šablóny", "súbor v ceste"}, {"Udzs/", ""}},
       {},
       "modFile.EnsureFolderPath: "},
      {"a mode that names no pass",
       "XYZ",
       "",
       "",
       {{"KORVEN/Halvora/Temp/Upg/Templates/Reports/PD.rtf", "nový"}},
       true,
       {{"Udzs/", ""}}},
  };
  for (const Case& c : cases) {
    Reset();
    PutAll(c.before);
    EXPECT_EQ(Copy(c.mode, c.pattern, c.keep), c.result) << c.label;
    EXPECT_EQ(Installation(), c.installation) << c.label;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.label;
    if (c.log.empty()) {
      EXPECT_EQ(Log(), "") << c.label;
    } else {
      EXPECT_NE(Log().find(c.log), std::string::npos) << c.label << ": " << Log();
    }
  }
}

TEST_F(CopyUpgradeFilesTest, FolderPassOnAMissingInstallationCopiesNothing) {
  state.gsTargetDir = "C:\\Chýba\\";
  Put(std::string(kPayload) + "Data/Nový.txt", "nový");
  EXPECT_FALSE(Copy("DIR=Data"));
  EXPECT_FALSE(std::filesystem::exists(C("Chýba")));
  EXPECT_TRUE(shell.frames.empty());
  EXPECT_TRUE(shell.boxes.empty());
}

TEST_F(DeployTest, ListFolderFilesGivesTheMatchingNormalFiles) {
  Put("Dáta/db1.mdb", "");
  Put("Dáta/DB12.MDB", "");
  Put("Dáta/db123.mdb", "");
  Put("Dáta/Popis", "");
  Put("Dáta/.db2.mdb", "");  // hidden
  MakeFolder("Dáta/db3.mdb");
  struct Case {
    std::string folder, pattern, separator;
    bool names_only;
    std::vector<std::string> items;  // in any order
  } cases[] = {
      {"C:\\Dáta", "db#.mdb", ";", true, {"db1.mdb"}},
      {"C:\\Dáta\\", "DB##.mdb", ";", true, {"DB12.MDB"}},
      {"C:\\dáta", "db*.mdb", "|", true, {"DB12.MDB", "db1.mdb", "db123.mdb"}},
      {"C:\\Dáta\\", "*[!3].mdb", "\r\n", false, {"C:\\Dáta\\DB12.MDB", "C:\\Dáta\\db1.mdb"}},
      {"C:\\Dáta", "*.*", ";", true, {"DB12.MDB", "db1.mdb", "db123.mdb"}},
      {"C:\\Dáta", "*", ";", true, {"DB12.MDB", "Popis", "db1.mdb", "db123.mdb"}},
      {"C:\\Chýba", "*", ";", true, {}},
      {"", "*", ";", true, {}},
  };
  for (const Case& c : cases) {
    std::string listed = ListFolderFiles(root.Env(), c.folder, c.pattern, c.separator, c.names_only);
    std::vector<std::string> items;
    while (!listed.empty())
      items.push_back(util::GetToken(listed, c.separator));
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, c.items) << c.folder << " " << c.pattern;
  }
}

TEST_F(DeployTest, EnsureFolderPathCreatesTheMissingLevelsFromTheTop) {
  struct Case {
    const char* label;
    Files before;  // below C:\KORVEN; a name ending in "/" is a folder
    std::string base, relative;
    bool result;
    Files after;
    bool logged = false;
  } cases[] = {
      {"every level",
       {},
       "C:\\KORVEN\\",
       "Reports\\Template\\Faktúry",
       true,
       {{"Reports/", ""}, {"Reports/Template/", ""}, {"Reports/Template/Faktúry/", ""}}},
      {"existing levels in other letter case",
       {{"Reports/", ""}},
       "C:\\korven",
       "REPORTS\\Nová\\",
       true,
       {{"Reports/", ""}, {"Reports/Nová/", ""}}},
      {"a doubled backslash adds nothing", {}, "C:\\KORVEN", "A\\\\B", true, {{"A/", ""}, {"A/B/", ""}}},
      {"nothing to make", {}, "C:\\KORVEN\\", "", true, {}},
      {"a missing base", {}, "C:\\Chýba\\", "Reports", false, {}},
      {"a file in the way", {{"Súbor", "x"}}, "C:\\KORVEN\\", "Súbor\\Pod", false, {{"Súbor", "x"}}, true},
  };
  for (const Case& c : cases) {
    Reset();
    std::filesystem::remove_all(C(kInstall));
    for (const auto& [name, bytes] : c.before) {
      if (name.back() == '/')
        MakeFolder("KORVEN/" + name);
      else
        Put("KORVEN/" + name, bytes);
    }
    EXPECT_EQ(EnsureFolderPath(root.Env(), c.base, c.relative), c.result) << c.label;
    EXPECT_EQ(Tree("KORVEN"), c.after) << c.label;
    if (c.logged) {
      EXPECT_NE(Log().find("modFile.EnsureFolderPath: "), std::string::npos) << c.label << ": " << Log();
      EXPECT_NE(Log().find("Súbor\\Pod"), std::string::npos) << c.label << ": " << Log();
    } else {
      EXPECT_EQ(Log(), "") << c.label;
    }
  }
}

TEST_F(DeployTest, SystemFolderEndsInABackslash) {
  EXPECT_EQ(GetSystemFolder(root.Env()), "C:\\windows\\system32\\");
}

}  // namespace
}  // namespace halv::deploy
