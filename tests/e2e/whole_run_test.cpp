// HalvUpgr.exe on a demo installation, through its console front-end: what the user sees, the
// exit code, and what is on disk afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "dao/convert.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "platform/env.h"
#include "support/slurp.h"
#include "tools/run_program.h"

namespace halv {
namespace {
namespace fs = std::filesystem;
using ::halv::testing::Slurp;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// A demo installation in a fresh prefix, and the state of its files before the upgrade.
class Demo {
 public:
  Demo() {
    std::string templ = (fs::temp_directory_path() / "halv-demo-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr)
      throw std::runtime_error("mkdtemp");
    prefix_ = fs::path(templ) / "prefix";
    const auto made = testing::RunProgram({HALV_MKDEMO, prefix_.string(), "--rows", "200"}, templ);
    if (made.exit_code != 0)
      throw std::runtime_error("mkdemo: " + made.err);
    for (const char* f :
         {"Data/Halvora.mdb", "Data/HalvDta.mdb", "Lib/Communicator.mdb", "Lib/KvCommunicatorLib.ini"}) {
      before_[f] = Slurp(Install() / f);
    }
    report_before_ = Report();
  }
  ~Demo() {
    std::error_code ec;
    fs::remove_all(prefix_.parent_path(), ec);
  }

  fs::path Install() const { return prefix_ / "drive_c/KORVEN/Halvora"; }
  const fs::path& Prefix() const { return prefix_; }
  const std::string& Before(const std::string& file) { return before_[file]; }
  const std::string& ReportBefore() const { return report_before_; }

  testing::Outcome Upgrade(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> argv = {(prefix_ / "drive_c/HalvUpg/HalvUpgr.exe").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing::RunProgram(argv, prefix_, input);
  }
  std::string Report() {
    return testing::RunProgram({HALV_MKDEMO, "--report", prefix_.string()}, prefix_).out;
  }
  std::string Log() { return Slurp(prefix_ / "drive_c/Upg.log"); }

  // Repacks the payload after `change` has edited its folder.
  void ChangePayload(const std::function<void(platform::Env&, dao::DBEngine&)>& change) {
    auto env = platform::NewHostEnv(prefix_);
    {
      dao::DBEngine engine(*env);
      change(*env, engine);
    }
    const fs::path exe = prefix_ / "drive_c/HalvUpg/HalvXUpg.exe";
    fs::remove(exe);
    const auto packed =
        testing::RunProgram({HALV_HALVPACK, (prefix_ / "payload").string(), "-o", exe.string()}, prefix_);
    if (packed.exit_code != 0)
      throw std::runtime_error("halvpack: " + packed.err);
  }

 private:
  fs::path prefix_;
  std::map<std::string, std::string> before_;
  std::string report_before_;
};

class WholeRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALV_UI", "console", 1);
    ::unsetenv("DISPLAY");
  }
};

TEST_F(WholeRunTest, RefusedOrDeclinedRunsChangeNothing) {
  Demo demo;
  struct Case {
    std::vector<std::string> args;
    std::string input, shown;
  } cases[] = {
      {{"/X"}, "", "Program nemožno spustiť týmto spôsobom!"},
      {{"/D"}, "nie\n", "Chcete upgradovať databázy na verziu 3.0.6?"},
      {{"/D"}, "", "Chcete upgradovať databázy na verziu 3.0.6?"},  // end of input is no
  };
  for (const Case& c : cases) {
    const auto run = demo.Upgrade(c.args, c.input);
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
  }
  EXPECT_EQ(demo.Report(), demo.ReportBefore());
  EXPECT_EQ(Slurp(demo.Install() / "Data/Halvora.mdb"), demo.Before("Data/Halvora.mdb"));
  EXPECT_FALSE(fs::exists(demo.Install() / "Temp/Upg"));
  EXPECT_EQ(demo.Log(), "");
}

// Every value of `column` in `table` of a database, as text.
std::vector<std::string> Column(platform::Env& env, const std::string& file, const std::string& sql) {
  dao::DBEngine engine(env);
  auto db = engine.OpenDatabase(file);
  std::vector<std::string> values;
  auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
  for (; !rs->Eof(); rs->MoveNext())
    values.push_back(dao::ToText(rs->Fields().Item(0).Value()));
  rs->Close();
  db->Close();
  return values;
}

TEST_F(WholeRunTest, SuccessfulRunUpgradesEverythingAndKeepsEveryRow) {
  Demo demo;
  auto env = platform::NewHostEnv(demo.Prefix());
  const std::string data = "C:\\KORVEN\\Halvora\\Data\\";
  const auto user_days =
      Column(*env, data + "HalvDta.mdb",
             "SELECT txt_popis FROM tbl_Kalendar WHERE bol_readonly = False ORDER BY dat_datum");
  const auto run = demo.Upgrade({"/A", "/X"});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Upgrade produktu Halvora prebehol úspešne."), std::string::npos) << run.out;

  // The old files are the backups, byte for byte; the new files carry the new structure, stamps
  // and every row of the tables both structures have.
  EXPECT_EQ(Slurp(demo.Install() / "Data/Zaloha_Halvora.mdb"), demo.Before("Data/Halvora.mdb"));
  EXPECT_EQ(Slurp(demo.Install() / "Data/Zaloha_HalvDta.mdb"), demo.Before("Data/HalvDta.mdb"));
  const std::string report = demo.Report();
  for (const char* line : {"Data\\Halvora.mdb: tbl_Ambulancia 1, tbl_Kalendar 48, tbl_Nastavenia 4, "
                           "tbl_Prihlasenia 100, tbl_Tlacivy",
                           "tbl_Navstevy 200, tbl_Pacienti 50, tbl_Poistovne 3", "ImportChecked=True"}) {
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  }
  EXPECT_EQ(Count(report, "HalvDbVer 3.0.0.6"), 2) << report;  // the upgraded databases
  EXPECT_EQ(Count(report, "HalvDbVer 3.0.0.4"), 2) << report;  // their backups
  EXPECT_EQ(Column(*env, data + "HalvDta.mdb", "SELECT id_pacient FROM tbl_Pacienti").size(), 50u);
  for (const std::string& v : Column(*env, data + "Halvora.mdb", "SELECT bol_aktivny FROM tbl_Uzivatelia")) {
    EXPECT_EQ(v, "True");  // an added field takes its default
  }
  // The code lists are the new ones, with the user's own calendar days kept.
  EXPECT_EQ(Column(*env, data + "HalvDta.mdb",
                   "SELECT txt_popis FROM tbl_Kalendar WHERE bol_readonly = False ORDER BY dat_datum"),
            user_days);
  EXPECT_FALSE(user_days.empty());

  EXPECT_TRUE(fs::is_empty(demo.Install() / "Temp/Upg"));
  EXPECT_EQ(Slurp(demo.Install() / "Lib/Communicator.mdb"), demo.Before("Lib/Communicator.mdb"));
  EXPECT_EQ(Slurp(demo.Install() / "Lib/KvCommunicatorLib.ini"), demo.Before("Lib/KvCommunicatorLib.ini"));
  // The log names the tables that the new structures no longer have, and nothing else.
  const std::string log = demo.Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  for (const char* line :
       {"Data\\Halvora.mdb: tabu", " tbl_Modemy ", "Data\\HalvDta.mdb: tabu", " tbl_DavkyHistoria "})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in " << log;
}

TEST_F(WholeRunTest, TemplateThatDropsAFieldStopsTheRunAndLeavesTheDataAlone) {
  // A new template lacks a field that the user's database has data in: in the first database,
  // or in the second, which is checked before the first is migrated, so that the installation
  // never ends up with one database new and the other old.
  struct Case {
    const char* templ;
    const char* table;
    const char* field;
  } cases[] = {
      {"Halvora.mdb", "tbl_Uzivatelia", "txt_funkcia"},
      {"HalvDta.mdb", "tbl_Pacienti", "txt_telefon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    Demo demo;
    demo.ChangePayload([&](platform::Env& env, dao::DBEngine& engine) {
      auto db = engine.OpenDatabase(env.WindowsPath(demo.Prefix() / "payload" / c.templ));
      db->Execute(std::string("ALTER TABLE ") + c.table + " DROP COLUMN " + c.field);
      db->Close();
    });
    const auto run = demo.Upgrade({"/A", "/X"});
    EXPECT_EQ(run.exit_code, 2) << run.out << run.err;
    EXPECT_EQ(Count(run.out, "[Kontrola štruktúr]"), 1) << run.out;  // the conflict box, once
    EXPECT_NE(run.out.find(c.field), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Pri upgrade sa vyskytli tieto chyby:"), std::string::npos) << run.out;

    EXPECT_EQ(Slurp(demo.Install() / "Data/Halvora.mdb"), demo.Before("Data/Halvora.mdb"));
    EXPECT_EQ(Slurp(demo.Install() / "Data/HalvDta.mdb"), demo.Before("Data/HalvDta.mdb"));
    EXPECT_FALSE(fs::exists(demo.Install() / "Data/Zaloha_Halvora.mdb"));
    EXPECT_FALSE(fs::exists(demo.Install() / "Data/Zaloha_HalvDta.mdb"));
    EXPECT_EQ(demo.Report().find("ImportChecked=True"), std::string::npos);
  }
}

}  // namespace
}  // namespace halv
