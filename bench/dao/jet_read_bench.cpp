// Reads 100,000 rows of a genuine Jet table: the largest table of the public samples ("Order
// Details" of nwind.mdb, 2,155 rows) as many times over as that takes, every value of every row,
// against mdb-export of the same table the same number of times (a process each, as a user runs
// it). Timed on our side:
//  - the engine: the genuine file opened once (its import into the database the engine reads it
//    through) and the table read through a recordset once per pass: the ratio the goal is for;
//  - the reader alone, opened anew for each pass, which the import reads through;
//  - the engine on a fresh copy of the file each pass, so that each pass imports all of its
//    tables (nwind's pictures included) to read one of them: the cost of a first open.
// Usage: dao_jet_read_bench [rows] [sample.mdb table].

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dao/convert.h"
#include "dao/engine.h"
#include "dao/jet/jet_reader.h"
#include "dao/recordset.h"
#include "platform/env.h"
#include "support/databases.h"
#include "support/measure.h"
#include "support/processes.h"

namespace {

using namespace halv::bench;
namespace dao = halv::dao;

constexpr double kMaxRatio = 1.2;

// Every value of every row, as text, so that no reading is left out; the sum of their lengths.
long ReadAll(dao::jet::JetReader& reader, const std::string& table) {
  auto rows = reader.OpenRows(table);
  std::vector<dao::Value> row;
  long length = 0;
  while (rows->Next(row)) {
    for (const dao::Value& v : row)
      length += static_cast<long>(v.IsNull() ? 0 : dao::ToText(v).size());
  }
  return length;
}

long RowsOf(dao::jet::JetReader& reader, const std::string& table) {
  auto rows = reader.OpenRows(table);
  std::vector<dao::Value> row;
  long n = 0;
  while (rows->Next(row))
    ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const long wanted = argc > 1 ? std::atol(argv[1]) : 100000;
  const std::string sample = argc > 2 ? argv[2] : HALV_JET_SAMPLES "/nwind.mdb";
  const std::string table = argc > 3 ? argv[3] : "Order Details";
  const std::filesystem::path root = NewRoot();
  int status = 0;
  {
    auto reader = dao::jet::JetReader::Open(sample);
    const long per_pass = RowsOf(*reader, table);
    const long passes = (wanted + per_pass - 1) / per_pass;
    std::printf("%s, table %s: %ld rows, %ld passes = %ld rows\n", sample.c_str(), table.c_str(), per_pass,
                passes, per_pass * passes);

    std::vector<double> reference, ours, reader_only, fresh_files;
    auto env = halv::platform::NewHostEnv(root);
    long length = 0;
    // Every value of every row of the table through a recordset of `db`.
    const auto read_recordset = [&](dao::Database& db) {
      auto rs = db.OpenRecordset(table, dao::dbOpenSnapshot);
      for (; !rs->Eof(); rs->MoveNext()) {
        for (int f = 0; f < rs->Fields().Count(); ++f)
          length += static_cast<long>(dao::ToText(rs->Fields().Item(f).Value()).size());
      }
      rs->Close();
    };
    int copies = 0;
    // A copy is a file the engine has not read yet: it is imported anew.
    const auto fresh_copy = [&] {
      const std::filesystem::path copy = root / "drive_c" / ("kopia" + std::to_string(++copies) + ".mdb");
      std::filesystem::copy_file(sample, copy);
      return env->WindowsPath(copy);
    };
    for (int round = 0; round < 3; ++round) {
      Clock::time_point start = Clock::now();
      for (long i = 0; i < passes; ++i)
        Spawn({"sh", "-c", "mdb-export \"$0\" \"$1\" > /dev/null", sample, table});
      reference.push_back(Seconds(start));

      const std::string file = fresh_copy();
      start = Clock::now();
      {
        dao::DBEngine engine(*env);
        auto db = engine.OpenDatabase(file);
        for (long i = 0; i < passes; ++i)
          read_recordset(*db);
        db->Close();
      }
      ours.push_back(Seconds(start));

      start = Clock::now();
      for (long i = 0; i < passes; ++i) {
        auto fresh = dao::jet::JetReader::Open(sample);
        length += ReadAll(*fresh, table);
      }
      reader_only.push_back(Seconds(start));

      std::vector<std::string> files;
      for (long i = 0; i < passes; ++i)
        files.push_back(fresh_copy());
      start = Clock::now();
      for (const std::string& f : files) {
        dao::DBEngine engine(*env);
        auto db = engine.OpenDatabase(f);
        read_recordset(*db);
        db->Close();
      }
      fresh_files.push_back(Seconds(start));
    }
    const double mdb_export = Median(reference);
    const double ratio = Median(ours) / mdb_export;
    std::printf("mdb-export, %ld runs (median):                 %.3f s\n", passes, mdb_export);
    std::printf("engine, one open, %ld recordsets (median):     %.3f s\n", passes, Median(ours));
    std::printf("reader alone, %ld passes (median):             %.3f s (%.2f x)\n", passes,
                Median(reader_only), Median(reader_only) / mdb_export);
    std::printf("engine, a fresh file each pass (median):      %.3f s (%.2f x)\n", Median(fresh_files),
                Median(fresh_files) / mdb_export);
    std::printf("ratio:                                        %.2f (limit %.1f)\n", ratio, kMaxRatio);
    const bool ok = length > 0 && ratio <= kMaxRatio;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    status = ok ? 0 : 1;
  }
  std::filesystem::remove_all(root);
  return status;
}
