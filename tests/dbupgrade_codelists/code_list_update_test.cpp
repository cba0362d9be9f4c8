/*
 * Runs the code-list update on databases built by the fixture and reads the outcome back with SQL.
 * Some tests call single steps, such as the link text, the probe name or one data script; the
 * larger ones update the main or data database and compare rows, error entries, progress and the
 * links left in the template. A test that opens the template does so in a scope of its own, so it
 * is closed before Links looks into it. The shared-database test rebuilds the installation for
 * each case, since an update changes it.
 */
#include "dbupgrade/code_list_update.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dbupgrade/clsUpg.h"
#include "dbupgrade_codelists/codelist_fixture.h"

namespace halv::dbupgrade::testing {
namespace {

using Strings = std::vector<std::string>;
using Progress = std::vector<std::pair<int, std::string>>;

// The entries of an error log, each ended by CR LF; a rest without one counts as an entry too.
Strings Entries(std::string log) {
  Strings out;
  // The search is repeated after each erase and the loop ends once the log is empty: "a\r\nb"
  // gives "a" and "b", while "a\r\n" gives only "a".
  for (auto end = log.find("\r\n"); !log.empty(); end = log.find("\r\n")) {
    out.push_back(log.substr(0, end));
    // npos is tested first because npos + 2 would wrap round to 1 and cut an unended rest into
    // many entries.
    log.erase(0, end == std::string::npos ? std::string::npos : end + 2);
  }
  return out;
}

// Shipped day 1 replaces the user's read-only day 1 and shipped day 6 is new. Days 2 and 5 are the
// user's own, so shipped day 5, 'Sviatok práce', is left out.
const Strings kUpdatedCalendar = {"1|Nový rok|True", "2|Moja dovolenka|False", "5|Môj deň|False",
                                  "6|Veľká noc|True"};
const Strings kUserCalendar = {"1|Nový rok (starý)|True", "2|Moja dovolenka|False", "5|Môj deň|False"};
// Shipped text 3 gets key 121, one above the user's 120, and its body still shows the row it came
// from. Shipped 'záver' adds nothing, because it matches 'ZÁVER' without regard to case.
const Strings kUpdatedTexts = {"120|ZÁVER|text 120", "121|Anamnéza|text 3"};
const Strings kUserTexts = {"120|ZÁVER|text 120"};

constexpr const char* kCalendarSql = "SELECT * FROM tbl_Kalendar ORDER BY id_den";
constexpr const char* kExpressionsSql = "SELECT * FROM tbl_vyrazstdtexty ORDER BY id_vyraz";
constexpr const char* kDiagnosesSql = "SELECT * FROM tbl_diagnozy ORDER BY txt_kod";
constexpr const char* kTextsSql =
    "SELECT id_std_text, txt_nazov, mem_std_text FROM tbl_standartnetexty ORDER BY id_std_text";

TEST_F(CodeListTest, CalendarKeepsTheUsersDaysAndSkipsShippedDaysTheyHave) {
  MakeInstallation();
  {
    // A link left behind by an interrupted run gives way.
    auto templ = engine_.OpenDatabase(kTemplate);
    auto stale = templ->CreateTableDef("tbl_kalendar");
    stale->SetConnect(";DATABASE=C:\\zmazane.mdb");
    templ->TableDefs().Append(std::move(stale));
  }
  CodeListContext ctx = Context();
  {
    auto templ = engine_.OpenDatabase(kTemplate);
    EXPECT_TRUE(UpdateMainCalendar(ctx, *templ));
  }
  EXPECT_EQ(error_log_, "");
  EXPECT_EQ(Rows(kMainDb, kCalendarSql), kUpdatedCalendar);
  EXPECT_EQ(progress_,
            (Progress{{0, "Dáta Halvora.mdb"}, {50, "Dáta Halvora.mdb"}, {100, "Dáta Halvora.mdb"}}));
  // Empty means that the stale link is gone as well as any the update made itself.
  EXPECT_EQ(Links(kTemplate), Strings{});
}

TEST_F(CodeListTest, EveryFailingStatementIsRecordedAndTheOthersStillRun) {
  MakeInstallation();
  // The data database is rebuilt without the expression texts, so that only the statements on that
  // table fail.
  std::filesystem::remove(env_.HostPath(kDataDb));
  MakeUserDataDb(kDataDb, false);
  CodeListContext ctx = Context();
  {
    auto templ = engine_.OpenDatabase(kTemplate);
    EXPECT_FALSE(UpdateDataCodeLists(ctx, *templ));
  }
  // The two statements on tbl_vyrazstdtexty, each with the engine's description.
  const Strings entries = Entries(error_log_);
  ASSERT_EQ(entries.size(), 2u) << error_log_;
  for (const std::string& entry : entries) {
    EXPECT_EQ(entry.rfind("Upgrade dát: ", 0), 0u) << entry;
    EXPECT_NE(entry.find("tbl_vyrazstdtexty"), std::string::npos) << entry;
  }
  EXPECT_EQ(Rows(kDataDb, kCalendarSql), kUpdatedCalendar);
  EXPECT_EQ(Rows(kDataDb, kDiagnosesSql), Strings{"X99|Vlastná diagnóza"});
  EXPECT_EQ(Rows(kDataDb, kTextsSql), kUpdatedTexts);
  // Four statements move the bar by 25 each, whether they succeed or fail; the standard texts
  // follow with a single 0 under their own caption.
  EXPECT_EQ(progress_, (Progress{{0, "Dáta Halvora"},
                                 {25, "Dáta Halvora"},
                                 {50, "Dáta Halvora"},
                                 {75, "Dáta Halvora"},
                                 {100, "Dáta Halvora"},
                                 {0, "Štandardné texty"}}));
  EXPECT_EQ(Links(kTemplate), Strings{});
}

// Notes, at every pass of the message loop, which of the places a probe may go hold one.
class ProbeShell : public halv::testing::ScriptedShell {
 public:
  std::function<void()> on_events;
  void DoEvents() override {
    // Calling an empty std::function throws, so a shell without a hook must skip it.
    if (on_events)
      on_events();
    ScriptedShell::DoEvents();
  }
};

// Puts the process into a folder of the namespace for the lifetime of the object.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(before_); }
  // A copy would restore the old folder a second time, perhaps while the original still needs the
  // new one.
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path before_;
};

constexpr const char* kShared = "\\\\server\\data\\HalvDta.mdb";

// One round of the test: the switch and setting that go in and what must be found afterwards.
// failed_statements also fixes the expected answer, which is true only for 0.
struct LinkedCase {
  const char* name;
  bool update_linked;
  std::string setting;
  std::string probe_seen;  // the places where the probe was seen during the run, one after another
  bool shared_updated;
  int failed_statements;
  Strings links_left;  // a failed merge leaves its link for the next attach to replace
};

// With the switch on, a probe file shows up beside the linked database during the run. When it is
// visible in the local data folder too, both paths lead to one file and no second update takes
// place; otherwise the shared database is updated as well. An empty setting puts the probe into
// the current folder, and the enclosed ODBC text gets no probe.
TEST_F(CodeListTest, TheLinkedDatabaseIsUpdatedOnlyWhenItIsNotTheLocalOne) {
  const std::vector<LinkedCase> cases = {
      {"not linked", false, kShared, "", false, 0, {}},
      {"a shared database elsewhere", true, kShared, "\\\\server\\data\\", true, 0, {}},
      {"the local one through a share",
       true,
       "\\\\server\\halvora\\Data\\HalvDta.mdb",
       "\\\\server\\halvora\\Data\\C:\\KORVEN\\Halvora\\Data\\",  // one file, seen from both sides
       false,
       0,
       {}},
      {"empty", true, "", "C:\\cwd\\", false, 6, {}},
      {"ODBC", true, "{ODBC;DSN=Halvora;UID=lekar;PWD=Tajne123}", "", false, 6, {"tbl_standartnetexty"}},
  };
  const std::vector<std::string> places = {"\\\\server\\data\\", "\\\\server\\halvora\\Data\\", "C:\\cwd\\",
                                           "C:\\KORVEN\\Halvora\\Data\\"};
  for (const LinkedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto unc = root_.Root() / "dosdevices/unc/server";
    std::filesystem::remove_all(unc);
    std::filesystem::remove_all(root_.DriveC() / "KORVEN");
    // The fixture's constructor made these folders once for the whole test, so each round makes
    // them again before databases are created in them.
    std::filesystem::create_directories(root_.DriveC() / "KORVEN/Halvora/Data");
    std::filesystem::create_directories(root_.DriveC() / "KORVEN/Halvora/Temp/Upg");
    std::filesystem::create_directories(unc / "data");
    // The share leads to the real install folder, which gives the local data database a second
    // path.
    std::filesystem::create_directory_symlink(root_.DriveC() / "KORVEN/Halvora", unc / "halvora");
    MakeInstallation();
    MakeUserDataDb(kShared);
    root_.Put("drive_c/KORVEN/Halvora/Halvora.ini", "[Database]\r\nLinkedDBPath=" + c.setting + "\r\n");
    state_.gbUpdateLinked = c.update_linked;
    // The fixture lives through all rounds, so its records would otherwise add up and spoil the
    // counts below.
    env_.written.clear();
    env_.deleted.clear();
    env_.settings_read.clear();
    error_log_.clear();

    ProbeShell shell;
    std::string seen;
    // The probe is gone again when the update returns, so it can be caught only from inside the
    // message loop. The order of `places` fixes the expected text of the share case, server path
    // first and C: path second; another pass during the probe's life would repeat it.
    shell.on_events = [&] {
      for (const std::string& place : places) {
        if (env_.FileExists(place + kProbe))
          seen += place;
      }
    };
    CodeListContext ctx{state_, env_, shell, [](int, const std::string&) {}, error_log_};
    bool answer = false;
    {
      // Declared before the template, so that the template is closed before the old folder comes
      // back.
      CurrentFolder cwd(root_.DriveC() / "cwd");
      auto templ = engine_.OpenDatabase(kTemplate);
      answer = UpdateDataCodeLists(ctx, *templ);
    }

    EXPECT_EQ(answer, c.failed_statements == 0) << error_log_;
    EXPECT_EQ(seen, c.probe_seen);
    for (const std::string& place : places)
      EXPECT_FALSE(env_.FileExists(place + kProbe)) << place;
    EXPECT_EQ(env_.written, env_.deleted);
    // The share case also writes a single probe, though it is seen in two places.
    EXPECT_EQ(env_.written.size(), c.probe_seen.empty() ? 0u : 1u);
    EXPECT_EQ(Occurrences(error_log_, "Upgrade dát: "), c.failed_statements) << error_log_;
    // With the switch off, the run does not even read a setting.
    EXPECT_EQ(!env_.settings_read.empty(), c.update_linked);
    // The local data database is updated once, and keeps its own diagnoses.
    EXPECT_EQ(Rows(kDataDb, kCalendarSql), kUpdatedCalendar);
    // The user's own expression 9 is gone: this list is replaced as a whole, while the calendar
    // keeps the user's days.
    EXPECT_EQ(Rows(kDataDb, kExpressionsSql), (Strings{"1|bez nálezu", "2|v norme"}));
    EXPECT_EQ(Rows(kDataDb, kDiagnosesSql), Strings{"X99|Vlastná diagnóza"});
    EXPECT_EQ(Rows(kDataDb, kTextsSql), kUpdatedTexts);
    if (c.shared_updated) {
      EXPECT_EQ(Rows(kShared, kCalendarSql), kUpdatedCalendar);
      EXPECT_EQ(Rows(kShared, kExpressionsSql), (Strings{"1|bez nálezu", "2|v norme"}));
      EXPECT_EQ(Rows(kShared, kDiagnosesSql), (Strings{"A00|Cholera", "J06|Akútne infekcie"}));
      EXPECT_EQ(Rows(kShared, kTextsSql), kUpdatedTexts);
    } else {
      EXPECT_EQ(Rows(kShared, kCalendarSql), kUserCalendar);
      EXPECT_EQ(Rows(kShared, kDiagnosesSql), Strings{"X99|Vlastná diagnóza"});
      EXPECT_EQ(Rows(kShared, kTextsSql), kUserTexts);
    }
    EXPECT_EQ(Links(kTemplate), c.links_left);
    // A failed merge adds one entry under its own heading, which failed_statements does not
    // include.
    EXPECT_EQ(Occurrences(error_log_, "Upgrade štandardných textov: "), c.failed_statements > 0 ? 1 : 0)
        << error_log_;
  }
}

TEST_F(CodeListTest, AnUnreachableOdbcSourceFailsEachStatementWithoutShowingItsPassword) {
  MakeInstallation();
  CodeListContext ctx = Context();
  {
    auto templ = engine_.OpenDatabase(kTemplate);
    EXPECT_FALSE(RunDataScript(ctx, *templ, "{ODBC;DSN=Halvora;UID=lekar;PWD=Tajne123}", "tbl_kalendar;",
                               std::string("DELETE * FROM tbl_Kalendar") + kScriptSeparator +
                                   "INSERT INTO tbl_Kalendar SELECT * FROM upg_tbl_Kalendar",
                               "Dáta Halvora"));
  }
  // Each statement names the link and the source as the file keeps it, without the password.
  const Strings entries = Entries(error_log_);
  ASSERT_EQ(entries.size(), 2u) << error_log_;
  for (const std::string& entry : entries) {
    EXPECT_EQ(entry.rfind("Upgrade dát: ", 0), 0u) << entry;
    EXPECT_NE(entry.find("tbl_kalendar"), std::string::npos) << entry;
    EXPECT_NE(entry.find("'ODBC;DSN=Halvora;UID=lekar'"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("Tajne123"), std::string::npos) << entry;
  }
  EXPECT_EQ(progress_, (Progress{{0, "Dáta Halvora"}, {50, "Dáta Halvora"}, {100, "Dáta Halvora"}}));
  EXPECT_EQ(Links(kTemplate), Strings{});
  // Had the DELETE reached the local data database instead, these rows would be missing.
  EXPECT_EQ(Rows(kDataDb, kCalendarSql), kUserCalendar);
}

// A plain path gets ";DATABASE=" in front. A text is taken as ODBC only when "ODBC", in upper or
// lower case, follows one enclosing character; then the first and last characters are dropped. Ž
// and § take two bytes each in UTF-8, so whole characters must go, not single bytes.
TEST(LinkConnectTest, PathsAndEnclosedOdbcTexts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb", ";DATABASE=C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb"},
      {"\\\\server\\data\\HalvDta.mdb", ";DATABASE=\\\\server\\data\\HalvDta.mdb"},
      {"{ODBC;DSN=Halvora;PWD=x}", "ODBC;DSN=Halvora;PWD=x"},
      {"'odbc;DSN=Halvora'", "odbc;DSN=Halvora"},
      {"ŽODBC;DSN=ú§", "ODBC;DSN=ú"},
      {"ODBC;DSN=Halvora", ";DATABASE=ODBC;DSN=Halvora"},  // not enclosed
      {"", ";DATABASE="},
  };
  for (const auto& [target, connect] : cases)
    EXPECT_EQ(LinkConnect(target), connect) << target;
}

// The digits are year, month, day, hour, minute and second with two places each: 2005-01-02
// 03:04:05 gives 050102030405. Accented letters are lowered too, and an empty computer name leaves
// two underscores in a row.
TEST(ProbeFileNameTest, LowerCaseComputerNameAndTwoDigitTimeParts) {
  EXPECT_EQ(ProbeFileName("HALV-PC", kNow), kProbe);
  EXPECT_EQ(ProbeFileName("ČESKÝ", {2005, 1, 2, 3, 4, 5}), "tmp_český_050102030405.txt");
  EXPECT_EQ(ProbeFileName("", {1999, 11, 30, 23, 59, 58}), "tmp__991130235958.txt");
}

TEST_F(CodeListTest, WriteTextFileAnswersWhetherTheFileExists) {
  EXPECT_FALSE(WriteTextFile(env_, "", " "));
  EXPECT_TRUE(WriteTextFile(env_, "C:\\KORVEN\\Halvora\\Data\\a.txt", " "));
  EXPECT_EQ(root_.Get("drive_c/KORVEN/Halvora/Data/a.txt"), " ");
  EXPECT_FALSE(WriteTextFile(env_, "C:\\chyba\\a.txt", " "));  // a folder that does not exist
}

TEST_F(CodeListTest, TheUpgraderRunsTheUpdateOnItsBarAndErrorLog) {
  MakeInstallation();
  std::filesystem::remove(env_.HostPath(kDataDb));
  MakeUserDataDb(kDataDb, false);
  // The upgrader is given plain pointers to the bar and labels, so they are declared before it and
  // outlive it.
  ui::PictureBox bar;
  ui::Label label1;
  ui::Label label2;
  bar.rect = {0, 0, 6000, 300};
  label1.rect = {100, 50, 0, 200};
  label2.rect = {100, 50, 0, 200};
  clsUpg upgrader(state_, env_, shell_, engine_);
  upgrader.ProgBar = &bar;
  upgrader.InfoLabel1 = &label1;
  upgrader.InfoLabel2 = &label2;
  bool prepocet = false;

  EXPECT_TRUE(upgrader.DoUpgrade(kMainDb, 2, 1, "", prepocet)) << upgrader.ErrorLog();
  EXPECT_EQ(upgrader.ErrorLog(), "");
  EXPECT_EQ(bar.tag, "100");
  // The caption may be spread over both labels, and the second counts only while it is visible.
  EXPECT_EQ(label1.caption + (label2.visible ? label2.caption : ""), "Dáta Halvora.mdb: 100 %");
  EXPECT_EQ(Rows(kMainDb, kCalendarSql), kUpdatedCalendar);

  // The two statements on the missing expression table make the whole step answer false, yet the
  // standard texts are merged all the same.
  EXPECT_FALSE(upgrader.DoUpgrade(kDataDb, 2, 2, "", prepocet));
  EXPECT_EQ(Occurrences(upgrader.ErrorLog(), "Upgrade dát: "), 2) << upgrader.ErrorLog();
  EXPECT_EQ(Rows(kDataDb, kTextsSql), kUpdatedTexts);
}

}  // namespace
}  // namespace halv::dbupgrade::testing
