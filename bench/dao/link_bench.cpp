// Copies N rows of six columns and as many rows of a table that refers to them (a relation, as
// the big tables of the templates have) from linked tables into local ones with the Jet
// statements "INSERT INTO t SELECT * FROM u" and "INSERT INTO c SELECT * FROM uc" (Execute
// without options, as the code-list update runs them), against the same statements written
// directly in SQLite between the same two files with ATTACH and the relation checked. The sides
// run in turn, five times each; prints each side's median time and spread and their ratio. PASS
// when ours takes at most 1.3 times the time of SQLite. Usage: dao_link_bench [rows].

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dao/engine.h"
#include "support/databases.h"
#include "support/sides.h"

namespace {

using namespace halv::bench;

namespace dao = halv::dao;

constexpr double kMaxRatio = 1.3;
constexpr int kRuns = 5;

// The parent first: the relation wants each child's parent in place.
constexpr const char* kReferenceSql =
    "PRAGMA foreign_keys = ON; INSERT INTO main.t SELECT * FROM old.u; INSERT INTO main.c SELECT * FROM "
    "old.uc";

void Link(dao::Database& db, const std::string& name) {
  auto link = db.CreateTableDef(name);
  link->SetConnect(";DATABASE=C:\\old.mdb");
  link->SetSourceTableName(name);
  db.TableDefs().Append(std::move(link));
}

double Ours(dao::DBEngine& engine, long& copied) {
  const auto start = Clock::now();
  auto db = engine.OpenDatabase("C:\\ours.mdb");
  Link(*db, "u");
  Link(*db, "uc");
  db->Execute("INSERT INTO t SELECT * FROM u");
  copied = db->RecordsAffected();
  db->Execute("INSERT INTO c SELECT * FROM uc");
  copied += db->RecordsAffected();
  db->TableDefs().Delete("uc");
  db->TableDefs().Delete("u");
  db->Close();
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::filesystem::path root = NewRoot();
  int status = 0;
  {
    auto env = halv::platform::NewHostEnv(root);
    dao::DBEngine engine(*env);
    std::printf("Preparing %ld rows of 6 columns and %ld rows that refer to them ...\n", rows, rows);
    FillSixColumns(engine, "C:\\old.mdb", "u", rows);
    AddChild(engine, "C:\\old.mdb", root / "drive_c/old.mdb", "uc", "u", rows);

    Side reference{"SQLite INSERT ... SELECT * (ATTACH)", {}};
    Side ours{"Jet INSERT ... SELECT * (link)", {}};
    long copied = 0;
    Alternate(kRuns, {{&reference,
                       [&] {
                         MakeRelatedTables(engine, root, "ref.mdb");
                         return TimeAttached(root / "drive_c/ref.mdb", root / "drive_c/old.mdb",
                                             kReferenceSql);
                       }},
                      {&ours, [&] {
                         MakeRelatedTables(engine, root, "ours.mdb");
                         return Ours(engine, copied);
                       }}});

    PrintSides({&reference, &ours});
    std::printf("rows copied: %ld\n", copied);
    const bool fast = PrintRatio("ratio, Jet / SQLite", ours, reference, kMaxRatio);
    const bool ok = copied == 2 * rows && fast;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    status = ok ? 0 : 1;
  }
  std::filesystem::remove_all(root);
  return status;
}
