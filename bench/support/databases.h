#pragma once

// What the database benchmarks share: a scratch namespace, the six-column table they carry and
// the bare SQLite they are measured against.

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "dao/collation.h"
#include "dao/constants.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "support/measure.h"

namespace halv::bench {

// A fresh namespace root with its drive C.
inline std::filesystem::path NewRoot() {
  std::random_device random;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("halv-bench-" + std::to_string(random()));
  std::filesystem::create_directories(root / "drive_c");
  return root;
}

// The table of six columns, and `extra_columns` (", name TYPE ...") after them.
inline std::string SixColumnSchema(const std::string& table, const std::string& extra_columns = "") {
  return "CREATE TABLE " + table +
         " (id LONG, txt_nazov TEXT(50), txt_popis TEXT(120), int_pocet LONG, dbl_suma DOUBLE, "
         "dat_zmena DATETIME" +
         extra_columns + ", CONSTRAINT PrimaryKey PRIMARY KEY (id))";
}

// A new database `file` holding `table` of six columns with `rows` rows, written as the program
// writes rows: AddNew, the fields, Update.
inline void FillSixColumns(dao::DBEngine& engine, const std::string& file, const std::string& table,
                           long rows) {
  auto db = engine.CreateDatabase(file, dao::dbLangCzech);
  db->Execute(SixColumnSchema(table));
  auto rs = db->OpenRecordset(table, dao::dbOpenDynaset);
  for (long i = 1; i <= rows; ++i) {
    rs->AddNew();
    rs->Fields().Item(0).SetValue(dao::Value(static_cast<int32_t>(i)));
    rs->Fields().Item(1).SetValue(dao::Value("Položka číslo " + std::to_string(i)));
    rs->Fields().Item(2).SetValue(dao::Value("Popis položky " + std::to_string(i * 7919 % 100003) +
                                             ", ktorý je o niečo dlhší ako názov"));
    rs->Fields().Item(3).SetValue(dao::Value(static_cast<int32_t>(i % 1000)));
    rs->Fields().Item(4).SetValue(dao::Value(static_cast<double>(i) * 1.25));
    rs->Fields().Item(5).SetValue(dao::Value(dao::DateTime{40000.0 + static_cast<double>(i % 5000) + 0.5}));
    rs->Update();
  }
  rs->Close();
  db->Close();
}

// New empty databases with the same table.
inline void MakeEmpty(dao::DBEngine& engine, std::initializer_list<const char*> files,
                      const std::string& schema) {
  for (const char* file : files) {
    auto db = engine.CreateDatabase(file, dao::dbLangCzech);
    db->Execute(schema);
    db->Close();
  }
}

inline void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(2);
  }
}

// Opens a database file of ours in bare SQLite, with its collations.
inline sqlite3* OpenRaw(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
  dao::RegisterCollations(db);
  return db;
}

// Runs `statement` in bare SQLite on `target` with `source` attached as "old"; the seconds it took.
inline double TimeAttached(const std::filesystem::path& target, const std::filesystem::path& source,
                           const char* statement) {
  const auto start = Clock::now();
  sqlite3* db = OpenRaw(target);
  const std::string attach = "ATTACH '" + source.string() + "' AS old";
  Check(sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr), db);
  Check(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  return Seconds(start);
}

}  // namespace halv::bench
