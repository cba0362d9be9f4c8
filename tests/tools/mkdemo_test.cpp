// The demo installation, made by the real mkdemo and examined as the upgrade will meet it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dao/convert.h"
#include "dao/engine.h"
#include "support/slurp.h"
#include "support/temp_root.h"
#include "tools/run_program.h"

namespace halv::testing {
namespace {
namespace fs = std::filesystem;

// Handed to mkdemo as --rows. The row counts expected of the old databases are written out for 40,
// so the two have to change together.
constexpr long kVisits = 40;
// Ends in a backslash, so a database name can be appended directly.
constexpr char kData[] = "C:\\KORVEN\\Halvora\\Data\\";

// Every file below `folder`, by its relative path, with its contents.
std::map<std::string, std::string> FilesOf(const fs::path& folder) {
  // Folders are skipped, so two trees that differ only in empty folders compare equal.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      files[entry.path().lexically_relative(folder).generic_string()] = Slurp(entry.path());
  }
  return files;
}

// Keeps the order of the Fields collection, so comparing two results compares column order as
// well.
std::vector<std::string> FieldNames(dao::Database& db, const std::string& table) {
  std::vector<std::string> names;
  for (const auto& field : db.TableDefs().Item(table).Fields())
    names.push_back(field->Name());
  return names;
}

// System and linked tables carry attribute bits, so zero leaves the tables stored in this database
// itself.
std::set<std::string> LocalTables(dao::Database& db) {
  std::set<std::string> names;
  for (int i = 0; i < db.TableDefs().Count(); ++i) {
    if (db.TableDefs().Item(i).Attributes() == 0)
      names.insert(db.TableDefs().Item(i).Name());
  }
  return names;
}

// `source` may be a table name or a SELECT. RecordCount of a snapshot covers only the rows visited
// so far, hence the move to the last one; on an empty result that move would be an error, so it is
// skipped and the count is 0.
long Count(dao::Database& db, const std::string& source) {
  auto rs = db.OpenRecordset(source, dao::dbOpenSnapshot);
  if (!rs->Eof())
    rs->MoveLast();
  return rs->RecordCount();
}

// Takes the first column of the result as text, in the order the query returns the rows; no rows
// give an empty vector.
std::vector<std::string> Column(dao::Database& db, const std::string& sql) {
  std::vector<std::string> values;
  for (auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot); !rs->Eof(); rs->MoveNext())
    values.push_back(dao::ToText(rs->Fields().Item(0).Value()));
  return values;
}

// One demo, made once for all tests of a process: mkdemo wants a folder of its own.
class MkdemoTest : public ::testing::Test {
 protected:
  // The order matters: Prefix() needs root_, and the engine is built on the environment. A failed
  // mkdemo is not reported here but kept in made_ for SetUp to check.
  static void SetUpTestSuite() {
    root_ = new TempRoot;
    made_ = new Outcome(
        RunProgram({HALV_MKDEMO, Prefix().string(), "--rows", std::to_string(kVisits)}, root_->Root()));
    env_ = platform::NewHostEnv(Prefix()).release();
    engine_ = new dao::DBEngine(*env_);
  }
  // Goes backwards through the setup: the engine before the environment it was given, and the
  // temporary folder last, once nothing uses its files.
  static void TearDownTestSuite() {
    delete engine_;
    delete env_;
    delete made_;
    delete root_;
  }
  // A fatal failure here makes gtest skip the test body, so each test reports mkdemo's error text
  // and does not go on to search a half-made demo.
  void SetUp() override { ASSERT_EQ(made_->exit_code, 0) << made_->err; }

  static fs::path Prefix() { return root_->Root() / "demo"; }
  static fs::path Payload() { return Prefix() / "payload"; }
  // The engine and the profile functions take Windows paths, while Payload() is a path of the
  // host.
  static std::string PayloadPath(const std::string& name) { return env_->WindowsPath(Payload() / name); }
  static std::unique_ptr<dao::Database> Open(const std::string& path) { return engine_->OpenDatabase(path); }

  // Shared by every test of the suite, so a test must not change the demo's databases or its
  // payload; one that needs to write works on a copy.
  static TempRoot* root_;
  static Outcome* made_;
  static platform::Env* env_;
  static dao::DBEngine* engine_;
};
TempRoot* MkdemoTest::root_ = nullptr;
Outcome* MkdemoTest::made_ = nullptr;
platform::Env* MkdemoTest::env_ = nullptr;
dao::DBEngine* MkdemoTest::engine_ = nullptr;

TEST_F(MkdemoTest, InstallationAndDistributionHoldTheirFiles) {
  const std::vector<std::string> expected = {
      "KORVEN/Halvora/Halvora.exe",
      "KORVEN/Halvora/Halvora.ini",
      "KORVEN/Halvora/HalvVzory.ini",
      "KORVEN/Halvora/KvGrid.dll",
      "KORVEN/Halvora/HalvRep.dll",
      "KORVEN/Halvora/Data/Halvora.mdb",
      "KORVEN/Halvora/Data/HalvDta.mdb",
      "KORVEN/Halvora/Help/Halvora.chm",
      "KORVEN/Halvora/Lib/Communicator.mdb",
      "KORVEN/Halvora/Lib/KvCommunicatorLib.ini",
      "KORVEN/Halvora/Lib/KvTlac.dll",
      "KORVEN/Halvora/LibNet/KvNet.dll",
      "KORVEN/Halvora/Reports/Template/PD.rtf",
      "windows/system32/KvCrypt32.dll",
      "HalvUpg/HalvUpgr.exe",
      "HalvUpg/HalvXUpg.exe",
  };
  // The paths are relative to drive_c, the folder that stands for drive C:.
  for (const std::string& file : expected)
    EXPECT_TRUE(fs::is_regular_file(Prefix() / "drive_c" / file)) << file;
  EXPECT_EQ(Slurp(Prefix() / "drive_c/HalvUpg/HalvUpgr.exe"), Slurp(HALV_UPGRADER));
  // mkdemo prints the table with its row count, here "tbl_Navstevy 40".
  EXPECT_NE(made_->out.find("tbl_Navstevy " + std::to_string(kVisits)), std::string::npos) << made_->out;

  const std::string ini = "C:\\KORVEN\\Halvora\\Halvora.ini";
  EXPECT_EQ(env_->GetProfileString("VozizDta", "Path", "", 2047, ini), std::string(kData) + "HalvDta.mdb");
  EXPECT_EQ(env_->GetProfileString("Database", "LinkedDBPath", "", 2047, ini),
            std::string(kData) + "HalvDta.mdb");
  EXPECT_EQ(env_->GetProfileString("Ambulancia", "Lekar", "", 2047, ini), "MUDr. Katarína Nováková");
  // The default "-" comes back only if the key is absent; a key present with an empty value would
  // give an empty string.
  EXPECT_EQ(env_->GetProfileString("Database", "ImportChecked", "-", 2047, ini), "-");
}

TEST_F(MkdemoTest, OldDatabasesHoldThePracticesRowsAndTheOldVersion) {
  struct Expected {
    const char* database;
    const char* source;
    long rows;
  };
  // 40 visits: 10 patients; 1 + v % 3 procedures for visit v; 20 logins.
  const std::vector<Expected> expected = {
      {"Halvora.mdb", "tbl_Uzivatelia", 4},
      {"Halvora.mdb", "tbl_Prihlasenia", 20},
      {"Halvora.mdb", "SELECT * FROM tbl_Kalendar WHERE bol_readonly = True", 45},
      {"Halvora.mdb", "SELECT * FROM tbl_Kalendar WHERE bol_readonly = False", 3},
      {"HalvDta.mdb", "tbl_Pacienti", 10},
      {"HalvDta.mdb", "tbl_Navstevy", 40},
      {"HalvDta.mdb", "tbl_Vykony", 80},
      {"HalvDta.mdb", "tbl_diagnozy", 20},
      {"HalvDta.mdb", "tbl_vyrazstdtexty", 10},
      {"HalvDta.mdb", "tbl_StandartneTexty", 5},
      {"HalvDta.mdb", "SELECT * FROM tbl_Kalendar WHERE bol_readonly = True", 45},
      {"HalvDta.mdb", "SELECT * FROM tbl_Kalendar WHERE bol_readonly = False", 5},
      {"HalvDta.mdb", "SELECT * FROM tbl_Navstevy n INNER JOIN tbl_Pacienti p ON n.id_pacient = p.id_pacient",
       40},
      {"HalvDta.mdb", "SELECT * FROM tbl_Vykony v INNER JOIN tbl_Navstevy n ON v.id_navsteva = n.id_navsteva",
       80},
  };
  // The temporary database returned by Open lives until the end of the whole expression, so it is
  // still open while Count reads from it.
  for (const Expected& e : expected)
    EXPECT_EQ(Count(*Open(std::string(kData) + e.database), e.source), e.rows)
        << e.database << ": " << e.source;
  for (const char* name : {"Halvora.mdb", "HalvDta.mdb"}) {
    auto db = Open(std::string(kData) + name);
    EXPECT_EQ(db->Properties().Item("HalvDbVer").Value(), dao::Value("3.0.0.4")) << name;
    EXPECT_GE(db->Relations().Count(), 1) << name;
  }
}

TEST_F(MkdemoTest, TemplatesKeepEveryOldFieldAddSomeWithDefaultsAndChangeTheTables) {
  struct Change {
    const char* database;
    std::vector<std::string> added_tables;
    std::vector<std::string> dropped_tables;
    std::map<std::string, std::string> added_fields;  // table.field → default
    int old_relations;
    int new_relations;
  };
  // Defaults are compared as the expression text the field holds, so a text default includes its
  // own quotes: "\"\"" stands for an empty string, not for a missing default. The added tables are
  // listed by name only; their fields do not belong in added_fields.
  const std::vector<Change> changes = {
      {"Halvora.mdb",
       {"tbl_Tlacivy"},
       {"tbl_Modemy"},
       {{"tbl_Uzivatelia.bol_aktivny", "-1"},
        {"tbl_Uzivatelia.int_neuspesne_pokusy", "0"},
        {"tbl_Prihlasenia.txt_pocitac", "\"NEZNÁMY\""},
        {"tbl_Ambulancia.txt_email", "\"\""}},
       1,
       1},
      {"HalvDta.mdb",
       {"tbl_TypyNavstev"},
       {"tbl_DavkyHistoria"},
       {{"tbl_Pacienti.txt_email", "\"\""},
        {"tbl_Pacienti.bol_suhlas_gdpr", "0"},
        {"tbl_Navstevy.int_typ_navstevy", "1"},
        {"tbl_Vykony.cur_doplatok", "0"}},
       3,
       4},
  };
  // Compares the installed database with the template of the same name in both directions,
  // collects all differences and only then checks them against the table, so an unexpected table
  // or field fails just as a missing one does.
  for (const Change& change : changes) {
    auto old_db = Open(std::string(kData) + change.database);
    auto new_db = Open(PayloadPath(change.database));
    const std::set<std::string> old_tables = LocalTables(*old_db);
    const std::set<std::string> new_tables = LocalTables(*new_db);
    std::vector<std::string> only_new, only_old;
    std::map<std::string, std::string> added;
    for (const std::string& table : new_tables) {
      // A table that is new as a whole has no old fields to compare with, and looking it up in the
      // old database would fail.
      if (!old_tables.contains(table)) {
        only_new.push_back(table);
        continue;
      }
      const std::vector<std::string> old_fields = FieldNames(*old_db, table);
      for (const std::string& field : FieldNames(*new_db, table)) {
        // Names are compared exactly, so a field whose letter case changed would count as added.
        if (std::find(old_fields.begin(), old_fields.end(), field) == old_fields.end())
          added[table + "." + field] = new_db->TableDefs().Item(table).Fields().Item(field).DefaultValue();
      }
      // The other direction: no field of a table that survives may disappear. Find gives null for
      // an absent name, so a loss is reported here with its table and field.
      for (const std::string& field : old_fields)
        EXPECT_NE(new_db->TableDefs().Item(table).Fields().Find(field), nullptr) << table << "." << field;
    }
    for (const std::string& table : old_tables) {
      if (!new_tables.contains(table))
        only_old.push_back(table);
    }
    // Both lists were filled by walking sorted sets, so expected tables must be listed in sorted
    // order once there is more than one.
    EXPECT_EQ(only_new, change.added_tables) << change.database;
    EXPECT_EQ(only_old, change.dropped_tables) << change.database;
    EXPECT_EQ(added, change.added_fields) << change.database;
    EXPECT_EQ(old_db->Relations().Count(), change.old_relations) << change.database;
    EXPECT_EQ(new_db->Relations().Count(), change.new_relations) << change.database;
  }
}

// Copies table `name` of `from` with its rows into `to` (its fields only, no keys).
void CopyTable(dao::Database& from, dao::Database& to, const std::string& name) {
  auto definition = to.CreateTableDef(name);
  // The fields have to be in the definition before it joins the database, because the table is
  // created with the fields it has then.
  for (const auto& field : from.TableDefs().Item(name).Fields())
    definition->Fields().Append(definition->CreateField(field->Name(), field->Type(), field->Size()));
  // Ownership passes to the collection, so `definition` must not be used after this.
  to.TableDefs().Append(std::move(definition));
  auto source = from.OpenRecordset(name, dao::dbOpenSnapshot);
  auto target = to.OpenRecordset(name);
  for (; !source->Eof(); source->MoveNext()) {
    // AddNew starts a row in a buffer and Update stores it; without Update the values would be
    // dropped at the next AddNew. Values are matched by field name, not by position.
    target->AddNew();
    for (const auto& field : source->Fields())
      target->Fields().Item(field->Name()).SetValue(field->Value());
    target->Update();
  }
}

// The code lists of UpgD.mdb have the columns of their target tables, and the statements that
// the upgrade runs with them do what they are for. The upgrade links the user's tables into
// UpgD.mdb; here the code lists are copied beside the user's tables instead, which puts the
// same tables side by side.
TEST_F(MkdemoTest, CodeListsFitTheirTargetsAndTheUpgradesStatementsRefreshThem) {
  auto upgd_template = Open(PayloadPath("UpgD.mdb"));
  auto data_template = Open(PayloadPath("HalvDta.mdb"));
  // The statements below delete and insert rows, so they run on a copy; the installed database is
  // shared with the other tests.
  env_->CopyFile(std::string(kData) + "HalvDta.mdb", "C:\\HalvDta.mdb", true);
  auto upgd = Open("C:\\HalvDta.mdb");
  for (const char* table : {"tbl_Kalendar", "tbl_vyrazstdtexty", "tbl_diagnozy", "tbl_StandartneTexty"}) {
    const std::string shipped = std::string("upg_") + table;
    // The INSERT statements below use SELECT * and name no columns, so a shipped list has to match
    // its target. The target is taken from the new template, while the rows later go into the old
    // tables; that works because none of these tables gains a field.
    EXPECT_EQ(FieldNames(*upgd_template, shipped), FieldNames(*data_template, table)) << table;
    CopyTable(*upgd_template, *upgd, shipped);
  }
  upgd_template->Close();
  data_template->Close();

  // Each DELETE must come before its INSERT, or the new rows would meet the old ones or be deleted
  // again. The calendar loses only its read-only rows, the other two lists are replaced whole.
  // With dbFailOnError a row that cannot be stored is an error; without it such a row would be
  // skipped in silence.
  for (const char* statement :
       {"DELETE FROM tbl_Kalendar WHERE bol_readonly = True",
        "INSERT INTO tbl_Kalendar SELECT upg_tbl_Kalendar.* FROM upg_tbl_Kalendar",
        "DELETE * FROM tbl_vyrazstdtexty",
        "INSERT INTO tbl_vyrazstdtexty SELECT * FROM upg_tbl_vyrazstdtexty", "DELETE * FROM tbl_diagnozy",
        "INSERT INTO tbl_diagnozy SELECT * FROM upg_tbl_diagnozy"})
    upgd->Execute(statement, dao::dbFailOnError);
  // The user's days stay, the shipped ones are those of the new years.
  EXPECT_EQ(Count(*upgd, "SELECT * FROM tbl_Kalendar WHERE bol_readonly = False"), 5);
  // The old database held 45 read-only days; any of them left behind from before 2025 would be
  // counted here.
  EXPECT_EQ(Count(*upgd, "SELECT * FROM tbl_Kalendar WHERE bol_readonly = True AND dat_datum < #2025-01-01#"),
            0);
  EXPECT_EQ(Column(*upgd, "SELECT txt_popis FROM tbl_Kalendar WHERE dat_datum = #2025-01-06#"),
            std::vector<std::string>{"Zjavenie Pána, vianočný sviatok pravoslávnych"});
  // The 5 are the user's own days, which the DELETE spared.
  EXPECT_EQ(Count(*upgd, "tbl_Kalendar"), Count(*upgd, "upg_tbl_Kalendar") + 5);
  // These two held 10 and 20 rows before, so the new counts show a replacement: appending would
  // have given 23 and 44.
  EXPECT_EQ(Count(*upgd, "tbl_vyrazstdtexty"), 13);
  EXPECT_EQ(Count(*upgd, "tbl_diagnozy"), 24);

  // Standard texts are merged by name, which the engine compares without regard to case.
  std::vector<std::string> shipped_new;
  // Collects the ids of the shipped texts whose name the user's table lacks. The outer snapshot
  // stays open while each name runs a query of its own on the same database.
  for (auto rs = upgd->OpenRecordset("SELECT * FROM upg_tbl_StandartneTexty ORDER BY id_std_text ASC",
                                     dao::dbOpenSnapshot);
       !rs->Eof(); rs->MoveNext()) {
    const std::string name = rs->Fields().Item("txt_nazov").Value().AsText();
    if (Count(*upgd, "SELECT * FROM tbl_standartnetexty WHERE (txt_nazov = \"" + name + "\")") == 0)
      shipped_new.push_back(dao::ToText(rs->Fields().Item("id_std_text").Value()));
  }
  EXPECT_EQ(shipped_new, (std::vector<std::string>{"4", "5", "6", "8"}));
  // The user has 5 texts but ids up to 12, so a new id has to come from the maximum; a row count
  // could hit one already taken. The next one is 12 + 1 = 13, used below.
  EXPECT_EQ(Column(*upgd, "SELECT Max(id_std_text) FROM tbl_standartnetexty"),
            std::vector<std::string>{"12"});
  // Adds the shipped text 4, the first one found missing, under the free id. The 15 target columns
  // are filled by position, so both lists must keep the same order; the alias NewId plays no part
  // in the matching.
  upgd->Execute(
      "INSERT INTO tbl_standartnetexty ( id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_header, "
      "bol_dekurz, bol_Z_header, bol_Z_dekurz, bol_recept, bol_vykon, bol_obj, bol_vp, bol_pn, bol_lab, "
      "bol_ak )\r\n"
      "SELECT 13 AS NewId, u.txt_nazov, u.txt_umiestnenie, u.mem_std_text, u.bol_header, u.bol_dekurz, "
      "u.bol_Z_header, u.bol_Z_dekurz, u.bol_recept, u.bol_vykon, u.bol_obj, u.bol_vp, u.bol_pn, u.bol_lab, "
      "u.bol_ak\r\nFrom upg_tbl_StandartneTexty u\r\nWHERE (((u.id_std_text)=4));",
      dao::dbFailOnError);
  EXPECT_EQ(Column(*upgd, "SELECT txt_nazov FROM tbl_standartnetexty WHERE id_std_text = 13"),
            std::vector<std::string>{"Poučenie o antibiotickej liečbe"});
}

TEST_F(MkdemoTest, ManifestListsFilesOfThePayloadAndTheNewsIsCodePage1250Rtf) {
  const std::string ini = PayloadPath("Upg.ini");
  // The default "0" makes a missing key fail the check below with a message; an empty string would
  // make stoi throw.
  const int count = std::stoi(env_->GetProfileString("UpgGlobal", "FileCount", "0", 2047, ini));
  ASSERT_GE(count, 5);
  std::set<std::string> targets;
  int keep_existing = 0;
  for (int n = 1; n <= count; ++n) {
    std::string source = env_->GetProfileString("SourceFile", std::to_string(n), "", 2047, ini);
    // Has to stop the test, because back() on an empty string is undefined.
    ASSERT_FALSE(source.empty()) << n;
    // A trailing backslash is a mark on the entry and no part of the file name, so it is cut off
    // before the file is looked up.
    if (source.back() == '\\') {
      source.pop_back();
      ++keep_existing;
    }
    EXPECT_TRUE(env_->FileExists(PayloadPath(source))) << source;
    targets.insert(env_->GetProfileString("TargetDir", std::to_string(n), "", 2047, ini));
  }
  EXPECT_GE(keep_existing, 2);
  // Looked up exactly as spelled, including the lower-case %halvfolder% and the backslash after
  // Data.
  for (const char* target : {"%HalvFolder%", "%halvfolder%Data\\", "%HalvFolder%Help", "%SystemFolder%"})
    EXPECT_TRUE(targets.contains(target)) << target;

  const std::string news = Slurp(Payload() / "Novinky.rtf");
  // rfind with position 0 can match only at the very start, so this tests the prefix.
  EXPECT_EQ(news.rfind("{\\rtf1\\ansi\\ansicpg1250", 0), 0u);
  EXPECT_NE(news.find("Novinky vo verzii 3.0.6"), std::string::npos);
  // In code page 1250 the bytes e1, 9e and ed are á, ž and í.
  EXPECT_NE(news.find("V\\'e1\\'9een\\'ed pou\\'9e\\'edvatelia"), std::string::npos);  // Vážení používatelia
  // Letters outside ASCII must be written as escapes, so raw bytes betray a wrong encoding: 0xc3
  // is the byte UTF-8 puts before á, é and í, and a NUL would point to UTF-16. The NUL is added as
  // a string of its own because a literal would end at it.
  EXPECT_EQ(news.find_first_of(std::string(1, '\0') + "\x80\xc3"), std::string::npos);
}

TEST_F(MkdemoTest, SelfExtractorUnpacksExactlyThePayload) {
  // The target is given as a Windows path and the files are expected under drive_c/x, so the
  // extractor has to map drive C: to the demo's own folder.
  const Outcome unpacked = RunProgram(
      {(Prefix() / "drive_c/HalvUpg/HalvXUpg.exe").string(), "/dir=\"C:\\x\"", "/silent"}, Prefix());
  ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
  const std::map<std::string, std::string> payload = FilesOf(Payload());
  EXPECT_EQ(FilesOf(Prefix() / "drive_c/x"), payload);
  // Equal trees alone would also pass if both were empty, so some files are asked for by name.
  for (const char* file : {"Upg.ini", "Halvora.mdb", "HalvDta.mdb", "Upg.mdb", "UpgD.mdb", "Novinky.rtf",
                           "HalvDir/Lib/KvTlac.dll", "HalvDir/KvGrid.dll", "Templates/Reports/PN.rtf"})
    EXPECT_TRUE(payload.contains(file)) << file;
}

TEST_F(MkdemoTest, RefusesAFolderThatIsNotEmpty) {
  // Lies beside the demo in the shared root and not inside it, so the other tests do not see it.
  root_->Put("busy/poznamka.txt", "moje");
  const Outcome refused = RunProgram({HALV_MKDEMO, (root_->Root() / "busy").string()}, root_->Root());
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("nie je prázdny"), std::string::npos) << refused.err;
  // The one file is the note put there above; a refusal must not add anything next to it.
  EXPECT_EQ(FilesOf(root_->Root() / "busy").size(), 1u);
}

}  // namespace
}  // namespace halv::testing
