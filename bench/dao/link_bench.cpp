// Copies N rows of six columns from a linked table into a local one with the Jet statement
// "INSERT INTO t SELECT * FROM u" (Execute without options, as the code-list update runs it),
// against the same statement written directly in SQLite between the same two files with ATTACH.
// Prints both times and their ratio. Usage: dao_link_bench [rows].

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "dao/collation.h"
#include "dao/engine.h"
#include "support/databases.h"

namespace {

using namespace halv::bench;

namespace dao = halv::dao;

constexpr double kMaxRatio = 1.3;

double Ours(dao::DBEngine& engine, long& copied) {
  const auto start = Clock::now();
  auto db = engine.OpenDatabase("C:\\ours.mdb");
  auto link = db->CreateTableDef("u");
  link->SetConnect(";DATABASE=C:\\old.mdb");
  link->SetSourceTableName("u");
  db->TableDefs().Append(std::move(link));
  db->Execute("INSERT INTO t SELECT * FROM u");
  copied = db->RecordsAffected();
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
    std::printf("Preparing %ld rows of 6 columns ...\n", rows);
    FillSixColumns(engine, "C:\\old.mdb", "u", rows);
    MakeEmpty(engine, {"C:\\ref.mdb", "C:\\ours.mdb"}, SixColumnSchema("t"));
    const double reference = TimeAttached(root / "drive_c/ref.mdb", root / "drive_c/old.mdb",
                                          "INSERT INTO main.t SELECT * FROM old.u");
    long copied = 0;
    const double ours = Ours(engine, copied);
    const double ratio = ours / reference;
    std::printf("rows copied:                        %ld\n", copied);
    std::printf("SQLite INSERT ... SELECT * (ATTACH): %.3f s\n", reference);
    std::printf("Jet INSERT ... SELECT * (link):      %.3f s\n", ours);
    std::printf("ratio:                              %.2f (limit %.1f)\n", ratio, kMaxRatio);
    const bool ok = copied == rows && ratio <= kMaxRatio;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    status = ok ? 0 : 1;
  }
  std::filesystem::remove_all(root);
  return status;
}
