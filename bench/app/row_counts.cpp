/*
 * Counts the rows in a folder's databases into a map sorted by key, and compares two such maps in
 * two passes, one from each side.
 */
#include "app/row_counts.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/databases.h"

namespace halv::bench {

std::map<std::string, long> RowCounts(const std::filesystem::path& folder) {
  std::map<std::string, long> counts;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Backups such as "Zaloha_Halvora.mdb" pass this test too, so their tables are compared as
    // well.
    if (!entry.is_regular_file() || entry.path().extension() != ".mdb")
      continue;
    sqlite3* db = OpenRaw(entry.path());
    // The key leaves out the folder, so counts from different folders line up. An empty table
    // still yields one row, "0", for front().
    for (const std::string& table : UserTables(db))
      counts[entry.path().filename().string() + ": " + table] =
          std::atol(Column(db, "SELECT count(*) FROM \"" + table + "\"").front().c_str());
    sqlite3_close(db);
  }
  return counts;
}

bool SameRowCounts(const std::map<std::string, long>& ours, const std::map<std::string, long>& bound) {
  bool same = true;
  for (const auto& [table, rows] : ours) {
    const auto other = bound.find(table);
    if (other == bound.end()) {
      std::printf("  %s: %ld rows in ours, missing in the bound\n", table.c_str(), rows);
      same = false;
    } else if (other->second != rows) {
      std::printf("  %s: %ld rows in ours, %ld in the bound\n", table.c_str(), rows, other->second);
      same = false;
    }
  }
  // Differing counts were reported above; only tables that ours lacks remain.
  for (const auto& [table, rows] : bound) {
    if (ours.count(table) == 0) {
      std::printf("  %s: %ld rows in the bound, missing in ours\n", table.c_str(), rows);
      same = false;
    }
  }
  return same;
}

}  // namespace halv::bench
