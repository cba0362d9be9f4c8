#pragma once

// The rows a dynaset has accepted at Update and that go to the file together, many rows to one
// INSERT, as Jet groups its writes. Every statement on the connection that could see them (any
// that writes, any query that reads their table) and every commit writes them first, so that
// nothing ever reads around them. Internal to the engine.
//
// A row may wait only when no rule of the file can refuse it later: Update must raise a row's
// own error for that row. The engine itself checks required fields and text lengths, of the
// values assigned (at assignment and Update) and of the defaults of the fields a row leaves out
// (at Update), so what is left are the keys. A row waits when the table's unique keys are each
// one whole-number column and the row's values in them are above every value the table holds
// (the usual case of rows added in key order), when the table has no foreign keys of its own, no
// triggers but our counters' and no default that the engine cannot judge (an expression). Any
// other row is written at once, with its own error.
//
// A caller that takes the refusals itself (KeepRefusals) lets rows of a table with relations
// wait too, unless the table refers to itself: SQLite checks relations at the end of a
// statement, so that a row whose parent follows it in the same INSERT would pass there and be
// refused alone. When the INSERT of many rows fails for a rule of a row, SQLite has undone that
// statement alone and the transaction goes on, so its rows are written again one by one: each
// row that the file refuses then gets the very error that its Update would have raised, and the
// others are written as if each had been written at its Update.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dao/catalogue.h"
#include "dao/recordset.h"
#include "dao/value.h"

namespace halv::dao {

class Connection;
class Statement;

// "INSERT INTO table (columns) VALUES (?, ...), ..." with `rows` rows of marks, or with DEFAULT
// VALUES when there is no column; `table` as SQL names it (QualifiedName).
std::string InsertSql(const std::string& table, const std::vector<std::string>& columns, int rows);

class AppendBatch {
 public:
  // `table` of the attached file `schema` ("main" for the database's own).
  AppendBatch(Connection& connection, std::string table, std::string schema, std::vector<ColumnInfo> columns);
  AppendBatch(const AppendBatch&) = delete;
  AppendBatch& operator=(const AppendBatch&) = delete;
  ~AppendBatch();

  // Takes the row to be written later, when it may wait, moving its values away; false when it
  // must be written now, and the values are left alone. `columns` are positions in the table's
  // columns, `values` the row's values in that order.
  // `update` is the row's number in RefusedRow.
  bool Take(const std::vector<int>& columns, const std::vector<Value*>& values, long update);
  // The refused rows of the batches written from now on go to `refusals` instead of the first
  // one's error being thrown; a failure that is no row's own is still thrown.
  void KeepRefusals(std::vector<RefusedRow>& refusals);
  int Waiting() const { return rows_; }
  const std::string& Table() const { return table_; }
  const std::string& Schema() const { return schema_; }
  // Writes the waiting rows (Connection::FlushPending calls it). The rows are gone afterwards
  // even when writing fails.
  void Write();

 private:
  struct Key {
    int column;    // position in the table's columns
    bool counter;  // numbered by our trigger when left Null
    int64_t high;  // the highest value of the table and the waiting rows
    bool empty;    // no value yet: every value is above
  };

  // Reads what decides whether rows may wait at all; again after the schema changes.
  void Load();
  // The highest values of the keys as the file has them now; false when one is no whole number.
  bool ReadHighs();
  // The INSERT of `rows` rows of columns_, made once.
  Statement& Prepared(int rows);
  // Writes `rows` rows from values[at] alone each, keeping the refusals.
  void WriteAlone(const std::vector<Value>& values, std::size_t at, int rows, std::size_t first);

  Connection& connection_;
  std::string table_;
  std::string schema_;
  std::string sql_table_;  // as SQL names it
  std::vector<ColumnInfo> table_columns_;
  uint64_t loaded_generation_ = UINT64_MAX;
  bool eligible_ = false;
  std::vector<Key> keys_;
  std::vector<std::optional<int64_t>> next_;  // the keys' values of the row being taken
  // The highs are right while the connection has changed nothing else in the same transaction.
  uint64_t highs_transaction_ = UINT64_MAX;
  int64_t highs_changes_ = -1;
  bool highs_usable_ = false;

  int batch_rows_ = 1;
  std::vector<int> columns_;  // of the waiting rows
  std::vector<Value> values_;
  int rows_ = 0;
  std::vector<long> updates_;  // of the waiting rows
  std::vector<RefusedRow>* refusals_ = nullptr;
  // By their rows: batch_rows_ for full batches, and powers of two below it, whose sums write
  // the rows of a batch that is flushed before it fills.
  std::map<int, std::unique_ptr<Statement>> inserts_;
};

}  // namespace halv::dao
