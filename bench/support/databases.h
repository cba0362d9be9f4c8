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
#include <vector>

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

// The names of the six columns, in their order.
inline constexpr const char* kSixColumns = "id, txt_nazov, txt_popis, int_pocet, dbl_suma, dat_zmena";

// The table of six columns, and `extra_columns` (", name TYPE ...") after them.
inline std::string SixColumnSchema(const std::string& table, const std::string& extra_columns = "") {
  return "CREATE TABLE " + table +
         " (id LONG, txt_nazov TEXT(50), txt_popis TEXT(120), int_pocet LONG, dbl_suma DOUBLE, "
         "dat_zmena DATETIME" +
         extra_columns + ", CONSTRAINT PrimaryKey PRIMARY KEY (id))";
}

// The six columns and "id_t", which refers to the key of `parent`: a relation, as the big tables
// of the templates have.
inline std::string ChildSchema(const std::string& table, const std::string& parent) {
  return SixColumnSchema(
      table, ", id_t LONG, CONSTRAINT rel_" + table + " FOREIGN KEY (id_t) REFERENCES " + parent + " (id)");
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

// A new empty database C:\`file` of the namespace at `root` with the table "t" and the table "c"
// that refers to it, in place of one that an earlier run left.
inline void MakeRelatedTables(dao::DBEngine& engine, const std::filesystem::path& root,
                              const std::string& file) {
  std::filesystem::remove(root / "drive_c" / file);
  auto db = engine.CreateDatabase("C:\\" + file, dao::dbLangCzech);
  db->Execute(SixColumnSchema("t"));
  db->Execute(ChildSchema("c", "t"));
  db->Close();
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

// The first column of every row that `sql` gives, in bare SQLite.
inline std::vector<std::string> Column(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), db);
  std::vector<std::string> values;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  Check(rc, db);
  sqlite3_finalize(statement);
  return values;
}

// The tables of `schema` that hold the user's data: all but the engine's own catalogue (MSys...).
inline std::vector<std::string> UserTables(sqlite3* db, const std::string& schema = "main") {
  return Column(db, "SELECT name FROM " + schema +
                        ".sqlite_master WHERE type = 'table' AND name NOT LIKE 'MSys%' AND name NOT LIKE "
                        "'sqlite%'");
}

// Adds the table `child` (ChildSchema) to the database `file`, whose host file is `host` and whose
// table `parent` FillSixColumns filled with `rows` rows: as many rows, each referring to a parent
// row far from its own number, so that the checks of the relation read all over the parent's key.
inline void AddChild(dao::DBEngine& engine, const std::string& file, const std::filesystem::path& host,
                     const std::string& child, const std::string& parent, long rows) {
  auto db = engine.OpenDatabase(file);
  db->Execute(ChildSchema(child, parent));
  db->Close();
  sqlite3* raw = OpenRaw(host);
  const std::string fill = "INSERT INTO " + child + " SELECT " + kSixColumns + ", (id * 7919) % " +
                           std::to_string(rows) + " + 1 FROM " + parent;
  Check(sqlite3_exec(raw, fill.c_str(), nullptr, nullptr, nullptr), raw);
  sqlite3_close(raw);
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
