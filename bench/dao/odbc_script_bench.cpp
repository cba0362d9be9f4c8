// The code-list script of a shared data database on a database server (the calendar, the
// expression texts and the diagnoses), run by RunDataScript through ODBC links to a throwaway
// PostgreSQL cluster as the upgrade runs it, against the same statements written in PostgreSQL's
// own SQL and run by psql in one transaction, after COPY has loaded the shipped rows into
// temporary tables. Both start from the same server tables and must leave the same rows there.
// Prints the median of three runs of each and their ratio. Usage: dao_odbc_script_bench [diagnoses]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "dao/constants.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dbupgrade/code_list_update.h"
#include "support/bench_shell.h"
#include "support/databases.h"
#include "support/measure.h"
#include "support/pg_cluster.h"
#include "util/upgrade_state.h"

namespace {

namespace dao = halv::dao;
namespace bench = halv::bench;

constexpr double kMaxRatio = 2.0;
constexpr int kRuns = 3;

constexpr int kServerDays = 3650;
constexpr int kShippedDays = 4380;
constexpr int kServerExpressions = 800;
constexpr int kShippedExpressions = 1000;

constexpr const char* kTemplate = "C:\\UpgD.mdb";
constexpr const char* kTables = "tbl_kalendar;tbl_diagnozy;tbl_vyrazstdtexty;";

// The statements of the linked database's script, as the code-list update runs them.
const std::vector<std::string> kStatements = {
    "DELETE FROM tbl_Kalendar WHERE bol_readonly = True",
    "INSERT INTO tbl_Kalendar SELECT upg_tbl_Kalendar.* FROM upg_tbl_Kalendar",
    "DELETE * FROM tbl_vyrazstdtexty",
    "INSERT INTO tbl_vyrazstdtexty SELECT * FROM upg_tbl_vyrazstdtexty",
    "DELETE * FROM tbl_diagnozy",
    "INSERT INTO tbl_diagnozy SELECT * FROM upg_tbl_diagnozy",
};

// The same in PostgreSQL: a row that breaks a key is left out, as Jet leaves it out.
constexpr const char* kServerStatements = R"(
DELETE FROM tbl_kalendar WHERE bol_readonly = true;
INSERT INTO tbl_kalendar SELECT * FROM upg_tbl_kalendar ON CONFLICT DO NOTHING;
DELETE FROM tbl_vyrazstdtexty;
INSERT INTO tbl_vyrazstdtexty SELECT * FROM upg_tbl_vyrazstdtexty ON CONFLICT DO NOTHING;
DELETE FROM tbl_diagnozy;
INSERT INTO tbl_diagnozy SELECT * FROM upg_tbl_diagnozy ON CONFLICT DO NOTHING;
COMMIT;
)";

constexpr const char* kDump =
    "SELECT * FROM tbl_kalendar ORDER BY id_den; SELECT * FROM tbl_vyrazstdtexty ORDER BY id_vyraz; "
    "SELECT * FROM tbl_diagnozy ORDER BY txt_kod;";

// A diagnosis code: the letter and six digits.
std::string Code(char letter, long n) {
  const std::string digits = std::to_string(n);
  return letter + std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits;
}

// The server's tables as a site keeps them: every seventh day of the calendar is a user's own,
// on a date that the template ships too.
std::string ServerTables(long diagnoses) {
  return "DROP TABLE IF EXISTS tbl_kalendar, tbl_diagnozy, tbl_vyrazstdtexty;\n"
         "CREATE TABLE tbl_kalendar (id_den integer PRIMARY KEY, txt_popis varchar(50), bol_readonly "
         "boolean);\n"
         "INSERT INTO tbl_kalendar SELECT i, CASE WHEN i % 7 = 0 THEN 'Môj deň ' || i ELSE 'Sviatok ' || i "
         "END, i % 7 <> 0 FROM generate_series(1, " +
         std::to_string(kServerDays) +
         ") i;\n"
         "CREATE TABLE tbl_vyrazstdtexty (id_vyraz integer PRIMARY KEY, txt_vyraz varchar(50));\n"
         "INSERT INTO tbl_vyrazstdtexty SELECT i, 'výraz ' || i FROM generate_series(1, " +
         std::to_string(kServerExpressions) +
         ") i;\n"
         "CREATE TABLE tbl_diagnozy (txt_kod varchar(10) PRIMARY KEY, txt_nazov varchar(100));\n"
         "INSERT INTO tbl_diagnozy SELECT 'D' || lpad(i::text, 6, '0'), 'Diagnóza č. ' || i FROM "
         "generate_series(1, " +
         std::to_string(diagnoses) +
         ") i;\n"
         "VACUUM ANALYZE tbl_kalendar, tbl_diagnozy, tbl_vyrazstdtexty;\n";
}

// The shipped rows: every day of the calendar, the expression texts renamed and a few more, and
// the diagnoses renamed, one in ten of them withdrawn and as many new ones.
struct Shipped {
  struct Day {
    int32_t id;
    std::string text;
  };
  struct Expression {
    int32_t id;
    std::string text;
  };
  struct Diagnosis {
    std::string code;
    std::string name;
  };
  std::vector<Day> days;
  std::vector<Expression> expressions;
  std::vector<Diagnosis> diagnoses;
};

Shipped MakeShipped(long diagnoses) {
  Shipped s;
  for (int32_t i = 1; i <= kShippedDays; ++i)
    s.days.push_back({i, "Štátny sviatok " + std::to_string(i)});
  for (int32_t i = 1; i <= kShippedExpressions; ++i)
    s.expressions.push_back({i, "výraz " + std::to_string(i) + " (nový)"});
  for (long i = 1; i <= diagnoses; ++i) {
    if (i % 10 != 0)
      s.diagnoses.push_back({Code('D', i), "Diagnóza č. " + std::to_string(i) + ", revízia 2026"});
  }
  for (long i = 1; i <= diagnoses / 10; ++i)
    s.diagnoses.push_back({Code('N', i), "Nová diagnóza č. " + std::to_string(i)});
  return s;
}

void MakeTemplate(dao::DBEngine& engine, const Shipped& s) {
  auto db = engine.CreateDatabase(kTemplate, dao::dbLangCzech);
  db->Execute(
      "CREATE TABLE upg_tbl_Kalendar (id_den LONG NOT NULL, txt_popis TEXT(50), bol_readonly BIT, "
      "CONSTRAINT pk_den PRIMARY KEY (id_den))");
  db->Execute(
      "CREATE TABLE upg_tbl_diagnozy (txt_kod TEXT(10) NOT NULL, txt_nazov TEXT(100), CONSTRAINT pk_diag "
      "PRIMARY KEY (txt_kod))");
  db->Execute(
      "CREATE TABLE upg_tbl_vyrazstdtexty (id_vyraz LONG NOT NULL, txt_vyraz TEXT(50), CONSTRAINT pk_vyraz "
      "PRIMARY KEY (id_vyraz))");
  auto rs = db->OpenRecordset("upg_tbl_Kalendar", dao::dbOpenDynaset);
  for (const Shipped::Day& d : s.days) {
    rs->AddNew();
    rs->Fields().Item(0).SetValue(dao::Value(d.id));
    rs->Fields().Item(1).SetValue(dao::Value(d.text));
    rs->Fields().Item(2).SetValue(dao::Value(true));
    rs->Update();
  }
  rs = db->OpenRecordset("upg_tbl_vyrazstdtexty", dao::dbOpenDynaset);
  for (const Shipped::Expression& e : s.expressions) {
    rs->AddNew();
    rs->Fields().Item(0).SetValue(dao::Value(e.id));
    rs->Fields().Item(1).SetValue(dao::Value(e.text));
    rs->Update();
  }
  rs = db->OpenRecordset("upg_tbl_diagnozy", dao::dbOpenDynaset);
  for (const Shipped::Diagnosis& d : s.diagnoses) {
    rs->AddNew();
    rs->Fields().Item(0).SetValue(dao::Value(d.code));
    rs->Fields().Item(1).SetValue(dao::Value(d.name));
    rs->Update();
  }
  rs->Close();
  db->Close();
}

// The psql script of the reference: the shipped rows into temporary tables by COPY, then the
// statements, all in one transaction. The texts hold no tab, line end or backslash for COPY to
// escape.
std::string ReferenceScript(const Shipped& s) {
  std::string sql =
      "BEGIN;\n"
      "CREATE TEMP TABLE upg_tbl_kalendar (id_den integer, txt_popis varchar(50), bol_readonly boolean) ON "
      "COMMIT DROP;\n"
      "CREATE TEMP TABLE upg_tbl_vyrazstdtexty (id_vyraz integer, txt_vyraz varchar(50)) ON COMMIT DROP;\n"
      "CREATE TEMP TABLE upg_tbl_diagnozy (txt_kod varchar(10), txt_nazov varchar(100)) ON COMMIT DROP;\n"
      "COPY upg_tbl_kalendar FROM STDIN;\n";
  for (const Shipped::Day& d : s.days)
    sql += std::to_string(d.id) + "\t" + d.text + "\tt\n";
  sql += "\\.\nCOPY upg_tbl_vyrazstdtexty FROM STDIN;\n";
  for (const Shipped::Expression& e : s.expressions)
    sql += std::to_string(e.id) + "\t" + e.text + "\n";
  sql += "\\.\nCOPY upg_tbl_diagnozy FROM STDIN;\n";
  for (const Shipped::Diagnosis& d : s.diagnoses)
    sql += d.code + "\t" + d.name + "\n";
  return sql + "\\.\n" + kServerStatements;
}

std::string Script() {
  std::string script;
  for (const std::string& statement : kStatements)
    script += (script.empty() ? "" : halv::dbupgrade::kScriptSeparator) + statement;
  return script;
}

// The template opened, the script run on the server and the template closed, as the code-list
// update does for a "LinkedDBPath" that holds an ODBC connect text; the seconds of each statement
// (from the progress drawn after it) into `statements`. False with the error log printed when a
// statement failed.
bool Ours(dao::DBEngine& engine, halv::platform::Env& env, const std::string& connect, double& seconds,
          std::vector<double>& statements) {
  halv::UpgradeState state;
  bench::BenchShell shell;
  std::string log;
  std::vector<bench::Clock::time_point> drawn;
  halv::dbupgrade::CodeListContext ctx{
      state, env, shell, [&drawn](int, const std::string&) { drawn.push_back(bench::Clock::now()); }, log};
  const auto start = bench::Clock::now();
  auto templ = engine.OpenDatabase(kTemplate);
  const bool ran = halv::dbupgrade::RunDataScript(ctx, *templ, "[ODBC;" + connect + "]", kTables, Script(),
                                                  "Dáta Halvora");
  templ->Close();
  seconds = bench::Seconds(start);
  statements.clear();
  for (std::size_t i = 1; i < drawn.size(); ++i)
    statements.push_back(std::chrono::duration<double>(drawn[i] - drawn[i - 1]).count());
  if (!ran || !log.empty())
    std::fprintf(stderr, "the script failed:\n%s\n", log.c_str());
  return ran && log.empty();
}

std::size_t Lines(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text)
    n += c == '\n' ? 1 : 0;
  return n;
}

// The first line where the two dumps differ, for the failure's message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at])
    ++at;
  const std::size_t line = a.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = line == std::string::npos ? 0 : line + 1;
  return "reference \"" + a.substr(from, a.find('\n', from) - from) + "\", ours \"" +
         b.substr(from, b.find('\n', from) - from) + "\"";
}

int Run(const std::filesystem::path& root, long diagnoses) {
  int status = 0;
  {
    halv::testing::PgCluster cluster;
    auto env = halv::platform::NewHostEnv(root);
    dao::DBEngine engine(*env);
    std::printf("Preparing %ld diagnoses, %d days, %d expression texts ...\n", diagnoses, kShippedDays,
                kShippedExpressions);
    const Shipped shipped = MakeShipped(diagnoses);
    MakeTemplate(engine, shipped);
    const std::string reference_script = ReferenceScript(shipped);
    const std::string reset = ServerTables(diagnoses);
    std::vector<double> reference, ours, statements;
    std::string dump;
    for (int run = 0; run < kRuns && status == 0; ++run) {
      cluster.Psql(reset);
      const auto start = bench::Clock::now();
      cluster.Psql(reference_script);
      reference.push_back(bench::Seconds(start));
      const std::string expected = cluster.Psql(kDump);
      cluster.Psql(reset);
      double seconds = 0;
      if (!Ours(engine, *env, cluster.ConnectText(), seconds, statements)) {
        status = 1;
        break;
      }
      ours.push_back(seconds);
      dump = cluster.Psql(kDump);
      if (dump != expected) {
        std::printf("the server's rows differ: %s\n", FirstDifference(expected, dump).c_str());
        status = 1;
      }
      std::printf("run %d: psql %.3f s, RunDataScript %.3f s (", run + 1, reference.back(), seconds);
      for (std::size_t i = 0; i < statements.size(); ++i)
        std::printf("%s%.2f", i > 0 ? " " : "", statements[i]);
      std::printf(" s by statement)\n");
      std::fflush(stdout);
    }
    if (status == 0) {
      const double r = bench::Median(reference), o = bench::Median(ours);
      const double ratio = o / r;
      std::printf("server rows afterwards:                    %zu\n", Lines(dump));
      std::printf("psql, COPY and PostgreSQL SQL (median):    %.3f s\n", r);
      std::printf("RunDataScript over ODBC links (median):    %.3f s\n", o);
      std::printf("ratio:                                     %.2f (limit %.1f)\n", ratio, kMaxRatio);
      status = ratio <= kMaxRatio ? 0 : 1;
    }
    std::printf("%s\n", status == 0 ? "PASS" : "FAIL");
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const long diagnoses = argc > 1 ? std::atol(argv[1]) : 100000;
  const std::filesystem::path root = bench::NewRoot();
  int status = 2;
  try {
    status = Run(root, diagnoses);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  std::filesystem::remove_all(root);
  return status;
}
