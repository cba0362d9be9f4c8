#pragma once

// What the file's schema says about tables, columns, indexes and foreign keys, read through
// SQLite's table-valued pragmas. Internal to the engine; the DAO objects are built from it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dao/field_type.h"

namespace halv::dao {

class Connection;

struct TableInfo {
  std::string name;
  uint32_t attributes = 0;
};

struct ColumnInfo {
  std::string name;
  JetType type;
  bool counter = false;
  bool required = false;
  std::string default_value;  // as Jet writes it: "0", "\"abc\"", "" for none
};

struct IndexInfo {
  std::string name;    // Jet's name of the index
  std::string sqlite;  // SQLite's name of it
  bool primary = false;
  bool unique = false;
  std::vector<std::pair<std::string, bool>> columns;  // name, descending
};

struct ForeignKeyInfo {
  std::string name;
  std::string table;                                         // the referring table
  std::string foreign_table;                                 // the referenced table
  std::vector<std::pair<std::string, std::string>> columns;  // referring column, referenced column
};

// The tables in catalogue order: by name, without regard to letter case.
std::vector<TableInfo> ListTables(Connection& c);
// The name of a table as the file writes it, found without regard to case.
std::optional<std::string> FindTable(Connection& c, std::string_view name,
                                     const std::string& schema = "main");
// `table` of `schema` as SQL names it: "schema"."table", for the main file too, so that a name
// never finds a table of another file.
std::string QualifiedName(const std::string& table, const std::string& schema);
// The functions that take a `schema` read a table of the main file or, with the schema name of
// an attached file, one of a file that linked tables reach.
std::vector<ColumnInfo> ListColumns(Connection& c, const std::string& table,
                                    const std::string& schema = "main");
std::vector<IndexInfo> ListIndexes(Connection& c, const std::string& table,
                                   const std::string& schema = "main");
// The foreign keys that `table` declares (it is the referring table of each).
std::vector<ForeignKeyInfo> ListForeignKeys(Connection& c, const std::string& table,
                                            const std::string& schema = "main");
// The foreign keys of every table that refer to `table`.
std::vector<ForeignKeyInfo> ListReferencing(Connection& c, const std::string& table);
// The SQLite name of Jet's index `index` of `table`: "table.index".
std::string SqliteIndexName(std::string_view table, std::string_view index);
// The name of the trigger that numbers a counter column.
std::string CounterTriggerName(std::string_view table, std::string_view column);

}  // namespace halv::dao
