// Database::AppendTogether: rows added with their relations checked at the end.

#include <sqlite3.h>

#include <map>
#include <set>
#include <utility>

#include "dao/catalogue.h"
#include "dao/connection.h"
#include "dao/database.h"
#include "dao/deferred_transaction.h"
#include "dao/errors.h"
#include "dao/links.h"
#include "dao/statement.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

struct Added {
  std::size_t row;
  TableLocation at;
};

void LeaveOut(Connection& c, const TableLocation& at, int64_t rowid) {
  Statement drop(c, "DELETE FROM " + QualifiedName(at.table, at.schema) + " WHERE rowid = ?");
  sqlite3_bind_int64(drop.Handle(), 1, rowid);
  drop.Step();
}

}  // namespace

std::vector<std::optional<Error>> Database::AppendTogether(const std::vector<NewRow>& rows) {
  Connection& c = *connection_;
  c.Handle();
  std::vector<std::optional<Error>> refused(rows.size());
  // Relations wait for the commit; every other rule holds per row.
  DeferredTransaction transaction(c);
  LinkResolver resolver(c);
  using RowKey = std::pair<std::string, int64_t>;  // table folded, rowid
  std::map<RowKey, Added> added;
  std::set<std::string> schemas;
  for (std::size_t i = 0; i < rows.size();) {
    const std::string& table = rows[i].table;
    const std::optional<TableLocation> at = resolver.Table(table, true);
    if (!at)
      throw TableNotFound(table);
    schemas.insert(at->schema);
    auto rs = OpenRecordset(table, dbOpenDynaset);
    for (; i < rows.size() && rows[i].table == table; ++i) {
      try {
        rs->AddNew();
        for (const auto& [field, value] : rows[i].values)
          rs->Fields().Item(field).SetValue(value);
        rs->Update();
        c.FlushPending();
        added.emplace(RowKey{text::FoldCase(at->table), sqlite3_last_insert_rowid(c.Handle())},
                      Added{i, *at});
      } catch (const Error& e) {
        if (LosesTransaction(e))
          throw;
        transaction.CheckOpen();
        refused[i] = e;
        rs->CancelUpdate();
      }
    }
    rs->Close();
    transaction.CheckOpen();
  }
  // Leaving out a row whose related row is missing may leave rows that refer to it without
  // theirs: the check runs again until it finds none. A row that was there before the
  // transaction cannot be left out; the relation's error then keeps every row out.
  for (;;) {
    std::map<RowKey, std::string> missing;  // the row, the table of its missing related row
    for (const std::string& schema : schemas) {
      Statement check(c, "PRAGMA " + QuoteName(schema) + ".foreign_key_check");
      while (check.Step()) {
        const RowKey key{text::FoldCase(check.Text(0)), check.Int(1)};
        if (added.find(key) == added.end())
          throw RelatedRecordRequired(check.Text(0), check.Text(2));
        missing.emplace(key, check.Text(2));
      }
    }
    if (missing.empty())
      break;
    for (const auto& [key, parent] : missing) {
      const Added& row = added.at(key);
      LeaveOut(c, row.at, key.second);
      refused[row.row] = RelatedRecordRequired(rows[row.row].table, parent);
      added.erase(key);
    }
  }
  transaction.Commit();
  return refused;
}

}  // namespace halv::dao
