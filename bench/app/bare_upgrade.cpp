#include "app/bare_upgrade.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/databases.h"
#include "support/demo.h"
#include "support/measure.h"
#include "util/version.h"

namespace halv::bench {
namespace {

namespace fs = std::filesystem;

void Exec(sqlite3* db, const std::string& sql) {
  Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
}

std::string Quote(const std::string& name) {
  return "\"" + name + "\"";
}

// SQLite compares the names of tables and columns without regard to ASCII letter case, and the
// upgrade finds them so too.
std::string Folded(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::set<std::string> FoldedSet(const std::vector<std::string>& names) {
  std::set<std::string> folded;
  for (const std::string& name : names)
    folded.insert(Folded(name));
  return folded;
}

// The columns of main.`table` that `schema`.`source` holds too, but `except`, as a list.
std::string SharedColumns(sqlite3* db, const std::string& table, const std::string& schema,
                          const std::string& source, const std::string& except = "") {
  const std::set<std::string> theirs =
      FoldedSet(Column(db, "SELECT name FROM pragma_table_info('" + source + "', '" + schema + "')"));
  std::string list;
  for (const std::string& column :
       Column(db, "SELECT name FROM pragma_table_info('" + table + "', 'main')")) {
    if (theirs.count(Folded(column)) != 0 && Folded(column) != Folded(except))
      list += (list.empty() ? "" : ", ") + Quote(column);
  }
  return list;
}

// Copies the rows of `schema`.`source` into main.`table`, the columns both hold.
void Copy(sqlite3* db, const std::string& verb, const std::string& table, const std::string& schema,
          const std::string& source) {
  const std::string columns = SharedColumns(db, table, schema, source);
  Exec(db, verb + " INTO main." + Quote(table) + " (" + columns + ") SELECT " + columns + " FROM " + schema +
               "." + Quote(source));
}

// The tables of the new file that the old one holds too, each after the tables it refers to. A
// table is placed before its parents are looked at, so that a cycle of relations ends.
std::vector<std::string> FillOrder(sqlite3* db) {
  const std::set<std::string> old_tables = FoldedSet(UserTables(db, "old"));
  std::vector<std::string> shared;
  for (const std::string& table : UserTables(db, "main")) {
    if (old_tables.count(Folded(table)) != 0)
      shared.push_back(table);
  }
  std::vector<std::string> order;
  std::set<std::string> seen;
  std::function<void(const std::string&)> place = [&](const std::string& table) {
    if (!seen.insert(Folded(table)).second)
      return;
    for (const std::string& parent :
         Column(db, "SELECT \"table\" FROM pragma_foreign_key_list('" + table + "', 'main')")) {
      for (const std::string& candidate : shared) {
        if (Folded(candidate) == Folded(parent))
          place(candidate);
      }
    }
    order.push_back(table);
  };
  for (const std::string& table : shared)
    place(table);
  return order;
}

// The code lists of UpgD.mdb (attached as "upgd") as the code-list step refreshes them: every
// shipped calendar day anew, the user's own days kept and a shipped day the user already has
// left out; in the data database also the expressions of the standard texts anew, and each
// shipped standard text whose name the database lacks, its key following the highest one.
void RefreshCodeLists(sqlite3* db, bool data_database) {
  Exec(db, "DELETE FROM main.tbl_Kalendar WHERE bol_readonly = -1");
  Copy(db, "INSERT OR IGNORE", "tbl_Kalendar", "upgd", "upg_tbl_Kalendar");
  if (!data_database)
    return;
  Exec(db, "DELETE FROM main.tbl_vyrazstdtexty");
  Copy(db, "INSERT OR IGNORE", "tbl_vyrazstdtexty", "upgd", "upg_tbl_vyrazstdtexty");
  const std::string columns =
      SharedColumns(db, "tbl_StandartneTexty", "upgd", "upg_tbl_StandartneTexty", "id_std_text");
  Exec(
      db,
      "INSERT INTO main.tbl_StandartneTexty (id_std_text, " + columns +
          ") SELECT (SELECT IFNULL(MAX(id_std_text), 0) FROM main.tbl_StandartneTexty) + row_number() OVER "
          "(ORDER BY u.id_std_text), " +
          columns +
          " FROM upgd.upg_tbl_StandartneTexty u WHERE IFNULL(u.txt_nazov, '') <> '' AND NOT EXISTS (SELECT 1 "
          "FROM main.tbl_StandartneTexty t WHERE t.txt_nazov = u.txt_nazov)");
}

void Stamp(sqlite3* db) {
  Exec(db, "INSERT OR REPLACE INTO main.MSysProperties (Name, Type, Value) VALUES ('" +
               std::string(util::kDbVersionProperty) + "', " + std::to_string(dao::dbText) + ", '" +
               std::string(util::kDbVersionText) + "')");
}

// The file's data on the disk, as the backup and the placed database must be.
void Sync(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    std::fprintf(stderr, "cannot flush %s\n", file.c_str());
    std::exit(2);
  }
  ::close(fd);
}

void Migrate(const fs::path& data, const fs::path& payload, const std::string& name, bool data_database) {
  const fs::path old_file = data / name;
  const fs::path backup = data / ("Zaloha_" + name);
  const fs::path work = data / ("~work_" + name);
  const fs::path compacted = data / ("~new_" + name);
  fs::copy_file(old_file, backup, fs::copy_options::overwrite_existing);
  Sync(backup);
  fs::copy_file(payload / name, work, fs::copy_options::overwrite_existing);

  sqlite3* db = OpenRaw(work);
  Exec(db, "PRAGMA synchronous = OFF; PRAGMA foreign_keys = ON");
  Exec(db,
       "ATTACH '" + old_file.string() + "' AS old; ATTACH '" + (payload / "UpgD.mdb").string() + "' AS upgd");
  // The old file read whole first, as the upgrade reads it before a row is carried.
  Exec(db, "PRAGMA old.quick_check");
  Exec(db, "BEGIN");
  const std::vector<std::string> order = FillOrder(db);
  for (auto table = order.rbegin(); table != order.rend(); ++table)
    Exec(db, "DELETE FROM main." + Quote(*table));
  for (const std::string& table : order)
    Copy(db, "INSERT", table, "old", table);
  RefreshCodeLists(db, data_database);
  Stamp(db);
  Exec(db, "COMMIT");
  Exec(db, "VACUUM INTO '" + compacted.string() + "'");
  sqlite3_close(db);

  Sync(compacted);
  fs::rename(compacted, old_file);
  fs::remove(work);
}

}  // namespace

double BareUpgrade(const std::filesystem::path& prefix) {
  const auto start = Clock::now();
  Migrate(DemoData(prefix), DemoPayload(prefix), "Halvora.mdb", false);
  Migrate(DemoData(prefix), DemoPayload(prefix), "HalvDta.mdb", true);
  return Seconds(start);
}

}  // namespace halv::bench
