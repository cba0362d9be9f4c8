// HalvUpgr.exe /A /X /Q on the demo installation whose shared data database is on a PostgreSQL
// server, named in "LinkedDBPath" by an ODBC connect text: the upgrade refreshes the server's code
// lists and merges its standard texts; when the server fails it, the server keeps what it had, the
// run says so, and the local databases come out as they do when the server is well. The password
// of the connect text shows nowhere but in the setting.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "demo_prefix.h"
#include "platform/env.h"
#include "support/pg_cluster.h"
#include "support/slurp.h"

namespace halv {
namespace {
namespace fs = std::filesystem;
using ::halv::testing::DemoPrefix;
using ::halv::testing::Outcome;
using ::halv::testing::PgCluster;
using ::halv::testing::SharedPgCluster;
using ::halv::testing::Slurp;

constexpr const char* kFreshTables = R"(
DROP TABLE IF EXISTS tbl_kalendar, tbl_diagnozy, tbl_vyrazstdtexty, tbl_standartnetexty;
DROP FUNCTION IF EXISTS halv_drop_session;
)";

// The session ends itself at the first diagnosis the upgrade inserts: the statements before it
// are done in the same server transaction by then.
constexpr const char* kDropAtFirstDiagnosis = R"(
CREATE FUNCTION halv_drop_session() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_terminate_backend(pg_backend_pid());
  RETURN NEW;
END $$;
CREATE TRIGGER halv_drop_session BEFORE INSERT ON tbl_diagnozy FOR EACH ROW
  EXECUTE FUNCTION halv_drop_session();
)";

struct Table {
  const char* name;
  const char* query;
};
const std::vector<Table> kTables = {
    {"tbl_kalendar",
     "SELECT to_char(dat_datum, 'YYYY-MM-DD'), txt_popis, bol_sviatok, bol_readonly FROM tbl_kalendar "
     "ORDER BY dat_datum"},
    {"tbl_diagnozy", "SELECT * FROM tbl_diagnozy ORDER BY txt_kod_diagnozy"},
    {"tbl_vyrazstdtexty", "SELECT * FROM tbl_vyrazstdtexty ORDER BY id_vyraz"},
    {"tbl_standartnetexty",
     "SELECT id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_header, bol_dekurz "
     "FROM tbl_standartnetexty ORDER BY id_std_text"},
};

// Every file below `folder` that holds `text`, relative to it.
std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && Slurp(entry.path()).find(text) != std::string::npos)
      found.push_back(entry.path().lexically_relative(folder).string());
  }
  return found;
}

class ServerRun : public ::testing::Test {
 protected:
  ServerRun() : server_(SharedPgCluster()) {}

  // Each table of the server as psql shows it, "(none)" for a table it lacks.
  std::vector<std::string> ServerTables() const {
    std::vector<std::string> dump;
    for (const Table& t : kTables) {
      const bool there =
          server_.Psql(std::string("SELECT to_regclass('") + t.name + "') IS NOT NULL") == "t\n";
      dump.push_back(there ? server_.Psql(t.query) : "(none)");
    }
    return dump;
  }
  void PointAt(const DemoPrefix& demo, const std::string& connect) const {
    auto env = platform::NewHostEnv(demo.Prefix());
    env->WriteProfileString("Database", "LinkedDBPath", "[ODBC;" + connect + "]",
                            "C:\\KORVEN\\Halvora\\Halvora.ini");
  }
  Outcome Upgrade(const DemoPrefix& demo) const {
    return demo.Run({(demo.Distribution() / "HalvUpgr.exe").string(), "/A", "/X", "/Q"});
  }
  std::string LocalReport(const DemoPrefix& demo) const {
    return testing::RunProgram({HALV_MKDEMO, "--report", demo.Prefix().string()}, demo.Prefix()).out;
  }

  PgCluster& server_;
};

// The lines of the local report that count each database's rows (not its version stamp).
std::string LocalRows(const std::string& report) {
  std::string rows;
  std::size_t at = 0;
  for (std::size_t end = report.find('\n'); end != std::string::npos;
       at = end + 1, end = report.find('\n', at)) {
    const std::string line = report.substr(at, end - at);
    if (line.find(".mdb: ") != std::string::npos)
      rows += line + "\n";
  }
  return rows;
}

enum class Fault { kNone, kServerDown, kWrongPassword, kNoDiagnoses, kSessionDropped };

struct Case {
  const char* name;
  Fault fault;
  int exit_code;
  std::vector<std::string> says;  // in the errors the run lists
  bool texts_merged;              // the merge is a step apart from the script
};

// What the script does to the server's tables: the users' days stay, a shipped day on one of
// them is left out, the old shipped days give way to the new ones; the expression texts and the
// diagnoses are replaced whole.
const std::vector<std::pair<std::size_t, std::string>> kScriptHas = {
    {0, "2026-07-20|Dovolenka ambulancie|f|f\n"},
    {0, "2026-12-24|Ambulancia zatvorená|f|f\n"},
    {0, "2027-12-24|Štedrý deň|t|t\n"},
    {1, "I10|Esenciálna (primárna) hypertenzia|t\n"},
    {2, "13|Odporúčanie|"},
};
const std::vector<std::pair<std::size_t, std::string>> kScriptLacks = {
    {0, "2024-12-24"}, {0, "2026-12-24|Štedrý deň"}, {1, "Z99.9"}, {2, "vlastný výraz"}};

TEST_F(ServerRun, TheServerTakesTheCodeListsWholeOrKeepsWhatItHad) {
  const std::string code_lists = Slurp(HALV_SERVER_CODE_LISTS);
  const std::string refused = "zlyhalo: [08001]";
  const std::vector<Case> cases = {
      {"server well", Fault::kNone, 0, {"Upgrade produktu Halvora prebehol úspešne."}, true},
      {"server down",
       Fault::kServerDown,
       2,
       {"Upgrade dát: Pripojená tabuľka 'tbl_kalendar'", refused, "Connection refused",
        "Upgrade štandardných textov: "},
       false},
      {"wrong password",
       Fault::kWrongPassword,
       2,
       {"Upgrade dát: Pripojená tabuľka 'tbl_kalendar'", refused, "password authentication failed"},
       false},
      {"no diagnoses table",
       Fault::kNoDiagnoses,
       2,
       {"Upgrade dát: Tabuľka 'tbl_diagnozy' pripojenej tabuľky "
        "'tbl_diagnozy' sa v zdroji ODBC"},
       true},
      {"session dropped mid-script",
       Fault::kSessionDropped,
       2,
       {"Upgrade dát: ",
        "Pripojená tabuľka "
        "'tbl_diagnozy': Volanie ODBC zlyhalo",
        "[57P01]"},
       true},
  };
  std::string rows_when_well;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Psql(kFreshTables + code_lists);
    if (c.fault == Fault::kNoDiagnoses)
      server_.Psql("DROP TABLE tbl_diagnozy;");
    if (c.fault == Fault::kSessionDropped)
      server_.Psql(kDropAtFirstDiagnosis);
    const std::vector<std::string> before = ServerTables();
    DemoPrefix demo;
    std::string connect = server_.ConnectText();
    std::string password = server_.Password();
    if (c.fault == Fault::kWrongPassword) {
      password = "ZleHeslo-" + password.substr(0, 6);
      connect.replace(connect.find(server_.Password()), server_.Password().size(), password);
    }
    PointAt(demo, connect);
    if (c.fault == Fault::kServerDown)
      server_.Stop();
    const Outcome run = Upgrade(demo);
    if (c.fault == Fault::kServerDown)
      server_.Start();

    EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
    const std::string shown = run.out.substr(run.out.rfind("Defragmentácia databáz"));
    for (const std::string& part : c.says)
      EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
    // Each error is one line of the list.
    EXPECT_EQ(shown.find("\n\t"), std::string::npos) << shown;
    const std::vector<std::string> after = ServerTables();
    if (c.fault == Fault::kNone) {
      for (const auto& [table, row] : kScriptHas)
        EXPECT_NE(after[table].find(row), std::string::npos) << row << "\n" << after[table];
      for (const auto& [table, row] : kScriptLacks)
        EXPECT_EQ(after[table].find(row), std::string::npos) << row << "\n" << after[table];
    } else {
      for (std::size_t table = 0; table < 3; ++table)
        EXPECT_EQ(after[table], before[table]) << kTables[table].name;
    }
    if (c.texts_merged) {
      EXPECT_NE(after[3].find("40|Môj záver|Dekurz|Kontrola podľa potreby.|f|t\n"), std::string::npos)
          << after[3];
      EXPECT_NE(after[3].find("46|Výmenný lístok – interné|"), std::string::npos) << after[3];
    } else {
      EXPECT_EQ(after[3], before[3]);
    }
    // The local databases come out as when the server is well.
    const std::string rows = LocalRows(LocalReport(demo));
    if (c.fault == Fault::kNone)
      rows_when_well = rows;
    EXPECT_EQ(rows, rows_when_well);
    EXPECT_FALSE(rows.empty());
    // After a failed run the template that held the links is still there; it holds the password
    // no more than the terminal or any other file.
    if (c.exit_code != 0) {
      EXPECT_TRUE(fs::exists(demo.Install() / "Temp/Upg/UpgD.mdb"));
    }
    EXPECT_EQ(run.out.find(password), std::string::npos);
    EXPECT_EQ(run.err.find(password), std::string::npos);
    EXPECT_EQ(FilesHolding(demo.Prefix(), password),
              std::vector<std::string>{"drive_c/KORVEN/Halvora/Halvora.ini"});
  }
}

}  // namespace
}  // namespace halv
