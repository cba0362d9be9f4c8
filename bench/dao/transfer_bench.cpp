// Copies N rows of six columns and as many rows of a table that refers to them (a relation, as
// the big tables of the templates have) from one database file to another, first with a bare
// SQLite "INSERT INTO new.t SELECT ... FROM old.t" per table with relations checked, then as
// the data transfer of the upgrade copies them: through links to the old file, by SQL when
// every value goes in as it is stored (AppendStoredRows). Then row by row through a snapshot
// and a dynaset (AddNew, field assignment by name, Update), as the transfer copies a table
// with a row that a rule refuses: once with the dynaset taking the refused rows later, as the
// transfer does (rows of the table with the relation wait in batches), once with every Update
// raising its row's refusal at once. The sides run in turn, five times each; prints each side's
// median time and spread, the ratios and the peak memory of our runs. PASS when the transfer
// takes at most 1.3 times the time of SQLite; the row-by-row ratios are told alongside.
// Usage: dao_transfer_bench [rows].

#include <algorithm>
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
constexpr long kMaxPeakKb = 64 * 1024;
constexpr int kRuns = 5;

void CopyTable(dao::Database& from_db, dao::Database& to_db, const std::string& table, bool keep,
               long& copied) {
  auto source = from_db.OpenRecordset("SELECT * FROM " + table, dao::dbOpenSnapshot);
  source->MoveLast();
  source->MoveFirst();
  auto target = to_db.OpenRecordset("SELECT * FROM " + table, dao::dbOpenDynaset);
  if (keep)
    target->KeepRefusals();
  while (!source->Eof()) {
    target->AddNew();
    for (const auto& field : source->Fields())
      target->Fields().Item(field->Name()).SetValue(field->Value());
    target->Update();
    ++copied;
    source->MoveNext();
  }
  target->Close();
  copied -= static_cast<long>(target->TakeRefusals().size());
  source->Close();
}

double Ours(dao::DBEngine& engine, bool keep, long& copied) {
  const auto start = Clock::now();
  auto old_db = engine.OpenDatabase("C:\\old.mdb");
  auto new_db = engine.OpenDatabase("C:\\ours.mdb");
  copied = 0;
  CopyTable(*old_db, *new_db, "t", keep, copied);
  CopyTable(*old_db, *new_db, "c", keep, copied);
  engine.Idle(dao::dbRefreshCache);
  new_db->Close();
  old_db->Close();
  return Seconds(start);
}

// The transfer as the upgrade makes it: the old tables reached through links of the new file.
double Stored(dao::DBEngine& engine, const std::filesystem::path& root, long& copied) {
  const auto start = Clock::now();
  auto new_db = engine.OpenDatabase("C:\\ours.mdb");
  bool by_sql = true;
  for (const std::string table : {"t", "c"}) {
    auto link = new_db->CreateTableDef("old_" + table);
    link->SetConnect(";DATABASE=C:\\old.mdb");
    link->SetSourceTableName(table);
    new_db->TableDefs().Append(std::move(link));
    by_sql = new_db->AppendStoredRows("old_" + table, table, [](double) {}) && by_sql;
  }
  new_db->Close();
  const double seconds = Seconds(start);
  sqlite3* db = OpenRaw(root / "drive_c/ours.mdb");
  copied =
      by_sql ? std::stol(Column(db, "SELECT (SELECT count(*) FROM t) + (SELECT count(*) FROM c)")[0]) : 0;
  sqlite3_close(db);
  return seconds;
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
    FillSixColumns(engine, "C:\\old.mdb", "t", rows);
    AddChild(engine, "C:\\old.mdb", root / "drive_c/old.mdb", "c", "t", rows);

    // Naming the columns makes SQLite read and write every value, as any row-by-row copy must.
    const std::string reference_sql =
        std::string("PRAGMA foreign_keys = ON; BEGIN; INSERT INTO main.t SELECT ") + kSixColumns +
        " FROM old.t; INSERT INTO main.c SELECT " + kSixColumns + ", id_t FROM old.c; COMMIT";
    Side reference{"SQLite INSERT INTO ... SELECT", {}};
    Side stored{"the transfer, by SQL", {}};
    Side batched{"AddNew/Update, refusals later", {}};
    Side at_once{"AddNew/Update, refusals at once", {}};
    long copied_stored = 0, copied_batched = 0, copied_at_once = 0, peak = 0;
    Alternate(kRuns, {{&reference,
                       [&] {
                         MakeRelatedTables(engine, root, "ref.mdb");
                         return TimeAttached(root / "drive_c/ref.mdb", root / "drive_c/old.mdb",
                                             reference_sql.c_str());
                       }},
                      {&stored,
                       [&] {
                         MakeRelatedTables(engine, root, "ours.mdb");
                         ResetPeak();
                         const double seconds = Stored(engine, root, copied_stored);
                         peak = std::max(peak, PeakKb());
                         return seconds;
                       }},
                      {&batched,
                       [&] {
                         MakeRelatedTables(engine, root, "ours.mdb");
                         ResetPeak();
                         const double seconds = Ours(engine, true, copied_batched);
                         peak = std::max(peak, PeakKb());
                         return seconds;
                       }},
                      {&at_once, [&] {
                         MakeRelatedTables(engine, root, "ours.mdb");
                         return Ours(engine, false, copied_at_once);
                       }}});

    PrintSides({&reference, &stored, &batched, &at_once});
    std::printf("rows copied: %ld (row by row: %ld, at once: %ld)\n", copied_stored, copied_batched,
                copied_at_once);
    const bool fast = PrintRatio("ratio, the transfer / SQLite", stored, reference, kMaxRatio);
    std::printf("ratio, row by row, refusals later / SQLite: %.2f\n", batched.Median() / reference.Median());
    std::printf("ratio, row by row, refusals at once / SQLite: %.2f\n",
                at_once.Median() / reference.Median());
    std::printf("peak memory of our transfer: %.1f MB (limit %ld MB)\n", peak / 1024.0, kMaxPeakKb / 1024);
    const bool ok = copied_stored == 2 * rows && copied_batched == 2 * rows && copied_at_once == 2 * rows &&
                    fast && peak < kMaxPeakKb;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    status = ok ? 0 : 1;
  }
  std::filesystem::remove_all(root);
  return status;
}
