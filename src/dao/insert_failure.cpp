/*
 * Turns a failed INSERT into an error that names the related table where it can. SQLite's foreign
 * key code doesn't say which key failed, so each key's parent row is looked up again with the
 * inserted values, and the first one missing is reported. Other codes, and a search without a
 * result, go to MapError.
 */
#include "dao/insert_failure.h"

#include <sqlite3.h>

#include "dao/connection.h"
#include "dao/errors.h"
#include "dao/sql_lexer.h"
#include "dao/statement.h"
#include "platform/text.h"

namespace halv::dao {

Error InsertFailure(Connection& connection, const std::string& table, const std::string& schema,
                    const std::vector<ColumnInfo>& table_columns, const std::vector<int>& columns,
                    const std::vector<const Value*>& values, int code) {
  if (code == SQLITE_CONSTRAINT_FOREIGNKEY) {
    for (const ForeignKeyInfo& key : ListForeignKeys(connection, table, schema)) {
      std::string where;
      std::vector<Value> probed;
      for (const auto& [from, to] : key.columns) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
          // `columns` and `values` run in parallel; values are collected in key order to match the
          // question marks.
          if (text::EqualsNoCase(table_columns[static_cast<std::size_t>(columns[i])].name, from))
            probed.push_back(*values[i]);
        }
        if (!where.empty())
          where += " AND ";
        where += QuoteName(to) + " = ?";
      }
      // Fewer values than key columns means the INSERT left one out, which counts as Null. SQLite
      // doesn't enforce a key containing Null, so it can't be the cause.
      bool has_null = probed.size() != key.columns.size();
      for (const auto& v : probed)
        has_null = has_null || v.IsNull();
      if (has_null)
        continue;
      Statement probe(connection,
                      "SELECT 1 FROM " + QualifiedName(key.foreign_table, schema) + " WHERE " + where);
      probe.BindAll(probed);
      if (!probe.Step())
        return RelatedRecordRequired(table, key.foreign_table);
    }
  }
  return MapError(connection, code, "INSERT INTO " + table, table);
}

}  // namespace halv::dao
