/*
 * Queues accepted rows in memory and writes them through INSERTs of many rows, as long as no
 * unique key can refuse them later. Take is the gate: it reloads the table's rules when the schema
 * generation moves and rereads the greatest key values when the transaction or the connection's
 * change count moves. It then queues the row or returns false. Write empties the queue and falls
 * back to WriteAlone when refusals are kept and a rule of a row failed. The queue is flat: values_
 * holds row after row, columns_ gives the width of a row and updates_ has one number for each row.
 */
#include "dao/append_batch.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <optional>

#include "dao/column_defaults.h"
#include "dao/connection.h"
#include "dao/constants.h"
#include "dao/insert_failure.h"
#include "dao/sql_lexer.h"
#include "dao/statement.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

// Rows per INSERT: enough that the cost of running a statement no longer shows, few enough that
// the waiting rows take little memory.
constexpr int kMaxBatchRows = 256;

bool IsWholeNumberType(int type) {
  return type == dbByte || type == dbInteger || type == dbLong;
}

// The value of a whole-number field as the row holds it; false for another kind.
bool WholeNumber(const Value& v, int64_t& out) {
  switch (v.GetKind()) {
    case Value::Kind::kByte:
      out = v.AsByte();
      return true;
    case Value::Kind::kInteger:
      out = v.AsInteger();
      return true;
    case Value::Kind::kLong:
      out = v.AsLong();
      return true;
    default:
      return false;
  }
}

// A failure of a rule of a row, after which the transaction goes on: SQLite has undone the
// failing statement alone.
bool RowsOwnFailure(Connection& connection, int code) {
  // The low byte is the primary code, so an extended code such as 2067 (8 * 256 + 19) still counts
  // as a constraint. Autocommit is back on once SQLite has rolled back the whole transaction, and
  // then the rows before this one are gone too.
  return (code & 0xff) == SQLITE_CONSTRAINT && !sqlite3_get_autocommit(connection.Handle());
}

}  // namespace

std::string InsertSql(const std::string& table, const std::vector<std::string>& columns, int rows) {
  // This form writes one row whatever `rows` says, which is why Take sets batch_rows_ to 1 when
  // there are no columns.
  if (columns.empty())
    return "INSERT INTO " + table + " DEFAULT VALUES";
  // For table t, columns a and b and two rows, the marks are "(?, ?)" and the text ends in "VALUES
  // (?, ?), (?, ?)".
  std::string names, marks = "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    names += (i > 0 ? ", " : "") + QuoteName(columns[i]);
    marks += i > 0 ? ", ?" : "?";
  }
  marks += ")";
  std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES ";
  sql.reserve(sql.size() + static_cast<std::size_t>(rows) * (marks.size() + 2));
  for (int r = 0; r < rows; ++r)
    sql += (r > 0 ? ", " : "") + marks;
  return sql;
}

AppendBatch::AppendBatch(Connection& connection, std::string table, std::string schema,
                         std::vector<ColumnInfo> columns)
    : connection_(connection),
      table_(std::move(table)),
      schema_(std::move(schema)),
      sql_table_(QualifiedName(table_, schema_)),
      table_columns_(std::move(columns)) {}

AppendBatch::~AppendBatch() {
  // SetPending gives the connection this object's address, which it must not use after this point.
  connection_.Forget(this);
}

void AppendBatch::Load() {
  // Noted before the checks, so that a table found unfit is not examined again until the schema
  // changes. Each early return below leaves eligible_ false.
  loaded_generation_ = connection_.SchemaGeneration();
  eligible_ = false;
  keys_.clear();
  // The keys built below start without real highs, so Take has to call ReadHighs before it trusts
  // them.
  highs_transaction_ = UINT64_MAX;
  // Without a place for refusals, one foreign key is enough to rule waiting out; with one, only a
  // key that refers to this same table does.
  for (const ForeignKeyInfo& key : ListForeignKeys(connection_, table_, schema_)) {
    if (refusals_ == nullptr || text::EqualsNoCase(key.foreign_table, table_))
      return;
  }
  for (const ColumnInfo& column : table_columns_) {
    if (!IsLiteralDefault(column.default_value))
      return;
  }
  Statement triggers(connection_, "SELECT name FROM " + QuoteName(schema_) +
                                      ".sqlite_schema WHERE type = 'trigger' AND tbl_name = ?");
  triggers.Bind(1, Value(table_));
  while (triggers.Step()) {
    const std::string name = triggers.Text(0);
    const bool ours = std::any_of(table_columns_.begin(), table_columns_.end(), [&](const ColumnInfo& c) {
      return c.counter && name == CounterTriggerName(table_, c.name);
    });
    if (!ours)
      return;
  }
  for (const IndexInfo& index : ListIndexes(connection_, table_, schema_)) {
    // An index that is neither unique nor primary cannot refuse a row.
    if (!index.unique && !index.primary)
      continue;
    // One greatest value says nothing about a key of several columns: a pair can be new although
    // each of its parts is already there.
    if (index.columns.size() != 1)
      return;
    const auto column = std::find_if(table_columns_.begin(), table_columns_.end(), [&](const ColumnInfo& c) {
      return text::EqualsNoCase(c.name, index.columns[0].first);
    });
    if (column == table_columns_.end() || !IsWholeNumberType(column->type.type))
      return;
    keys_.push_back(Key{static_cast<int>(column - table_columns_.begin()), column->counter, 0, true});
  }
  eligible_ = true;
}

// Waiting rows are not in these figures, because they are not in the file yet.
bool AppendBatch::ReadHighs() {
  highs_transaction_ = connection_.TransactionSerial();
  highs_changes_ = sqlite3_total_changes64(connection_.Handle());
  for (Key& key : keys_) {
    const std::string& name = table_columns_[static_cast<std::size_t>(key.column)].name;
    Statement s(connection_, "SELECT max(" + QuoteName(name) + ") FROM " + sql_table_);
    s.Step();
    const int storage = sqlite3_column_type(s.Handle(), 0);
    // SQLite sorts text and blobs above numbers, so a single such value in the column would be the
    // maximum. Looking at the maximum alone is therefore enough.
    if (storage != SQLITE_NULL && storage != SQLITE_INTEGER)
      return false;
    key.empty = storage == SQLITE_NULL;
    key.high = key.empty ? 0 : s.Int(0);
  }
  return true;
}

void AppendBatch::KeepRefusals(std::vector<RefusedRow>& refusals) {
  refusals_ = &refusals;
  // Load's test of foreign keys depends on refusals_, so the table must be judged again. The
  // vector has to outlive the writes of this batch.
  loaded_generation_ = UINT64_MAX;
}

bool AppendBatch::Take(const std::vector<int>& columns, const std::vector<Value*>& values, long update) {
  // Rows wait only once the transaction holds the file's write lock: the row that takes it is
  // written at once, so that a file locked by another writer fails at its own Update.
  if (!connection_.InImplicit() ||
      sqlite3_txn_state(connection_.Handle(), schema_.c_str()) != SQLITE_TXN_WRITE) {
    return false;
  }
  // Another batch's rows go first: they may be of this table and move its highs.
  if (!connection_.IsPending(this))
    connection_.FlushPending();
  // Rows already waiting were accepted under the old rules, so they are written before Load
  // replaces keys_.
  if (loaded_generation_ != connection_.SchemaGeneration()) {
    connection_.FlushPending();
    Load();
  }
  if (!eligible_)
    return false;
  // A change by another statement moves the count. Write stores the new count after its own rows,
  // so an ordinary flush costs no rereading.
  if (highs_transaction_ != connection_.TransactionSerial() ||
      highs_changes_ != sqlite3_total_changes64(connection_.Handle())) {
    highs_usable_ = ReadHighs();
  }
  if (!highs_usable_)
    return false;
  // Each key's value in this row, checked for all keys before any high moves.
  next_.assign(keys_.size(), std::nullopt);
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    const Key& key = keys_[k];
    const auto at = std::find(columns.begin(), columns.end(), key.column);
    const Value* v = at == columns.end() ? nullptr : values[static_cast<std::size_t>(at - columns.begin())];
    // A key without a counter that is left Null keeps its high, since a unique index in SQLite
    // treats Nulls as different from each other.
    if (v == nullptr || v->IsNull()) {
      if (key.counter) {
        // The trigger numbers the row after the highest value.
        next_[k] = key.empty ? 1 : key.high + 1;
      } else if (v == nullptr &&
                 !table_columns_[static_cast<std::size_t>(key.column)].default_value.empty()) {
        return false;  // the default might repeat a value
      }
      continue;
    }
    int64_t n = 0;
    // With a high of 10, a row with 12 may wait and raises the high to 12; a following row with 11
    // may not. An empty key is tested first because its high of 0 is no real value, and -5 must
    // pass there.
    if (!WholeNumber(*v, n) || (!key.empty && n <= key.high))
      return false;
    next_[k] = n;
  }
  // The waiting values are laid out by the old columns, and the prepared INSERTs are found by row
  // count alone, so both must go before columns_ changes.
  if (columns != columns_) {
    connection_.FlushPending();
    columns_ = columns;
    inserts_.clear();
    // A limit of -1 asks for the present value without changing it. If that is 32766, 200 columns
    // allow 163 rows, while 10 columns would allow 3276 and are cut to 256.
    const int limit = sqlite3_limit(connection_.Handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    batch_rows_ =
        columns_.empty() ? 1 : std::clamp(limit / static_cast<int>(columns_.size()), 1, kMaxBatchRows);
  }
  connection_.SetPending(this);
  // Nothing from here on returns false, so the highs can move and the caller's values can be
  // taken.
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    if (next_[k]) {
      keys_[k].high = *next_[k];
      keys_[k].empty = false;
    }
  }
  for (Value* v : values)
    values_.push_back(std::move(*v));
  updates_.push_back(update);
  if (++rows_ == batch_rows_)
    connection_.FlushPending();
  return true;
}

// The statement fits only the present columns_; Take clears the map when they change.
Statement& AppendBatch::Prepared(int rows) {
  std::unique_ptr<Statement>& slot = inserts_[rows];
  if (!slot) {
    std::vector<std::string> names;
    for (int column : columns_)
      names.push_back(table_columns_[static_cast<std::size_t>(column)].name);
    slot = std::make_unique<Statement>(connection_, InsertSql(sql_table_, names, rows));
  }
  return *slot;
}

// Called only when refusals_ is set. `at` counts values and `first` counts rows: if the third
// group begins after 6 rows, its second row has the number in updates_[7].
void AppendBatch::WriteAlone(const std::vector<Value>& values, std::size_t at, int rows, std::size_t first) {
  Statement& s = Prepared(1);
  const std::size_t width = columns_.size();
  for (int r = 0; r < rows; ++r, at += width) {
    for (std::size_t i = 0; i < width; ++i)
      s.Bind(static_cast<int>(i + 1), values[at + i], false);
    const int code = s.StepCode();
    if (code == SQLITE_DONE) {
      s.Reset();
      continue;
    }
    std::vector<const Value*> row;
    for (std::size_t i = 0; i < width; ++i)
      row.push_back(&values[at + i]);
    const Error e = InsertFailure(connection_, table_, schema_, table_columns_, columns_, row, code);
    s.Reset();
    // A failure that is not the row's own ends the loop, and the rows after it are not written.
    if (!RowsOwnFailure(connection_, code))
      throw e;
    refusals_->push_back(RefusedRow{updates_[first + static_cast<std::size_t>(r)], e});
  }
}

void AppendBatch::Write() {
  // The rows leave values_ before anything can fail; its memory comes back for the next rows.
  std::vector<Value> values;
  values.swap(values_);
  // Runs on return and on a throw alike. updates_ is cleared only here, since WriteAlone still
  // reads it.
  struct Reuse {
    std::vector<Value>& from;
    std::vector<Value>& to;
    std::vector<long>& updates;
    ~Reuse() {
      from.clear();
      to.swap(from);
      updates.clear();
    }
  } reuse{values, values_, updates_};
  int left = rows_;
  rows_ = 0;
  const std::size_t width = columns_.size();
  std::size_t at = 0;
  std::size_t done = 0;
  while (left > 0) {
    // A full batch goes in one INSERT. A part of one is split by powers of two, so 100 rows go as
    // 64, 32 and 4, and few different statements ever need preparing.
    const int rows =
        left >= batch_rows_ ? batch_rows_ : static_cast<int>(std::bit_floor(static_cast<unsigned>(left)));
    Statement& s = Prepared(rows);
    const std::size_t count = static_cast<std::size_t>(rows) * width;
    for (std::size_t i = 0; i < count; ++i)
      s.Bind(static_cast<int>(i + 1), values[at + i], false);
    const int code = s.StepCode();
    if (code != SQLITE_DONE) {
      // The highs may count rows that never reached the table, so the next Take must read them
      // again.
      highs_transaction_ = UINT64_MAX;
      if (refusals_ == nullptr || !RowsOwnFailure(connection_, code)) {
        const Error e = MapError(connection_, code, "INSERT INTO " + table_, table_);
        s.Reset();
        throw e;
      }
      s.Reset();
      WriteAlone(values, at, rows, done);
    } else {
      s.Reset();
    }
    at += count;
    left -= rows;
    done += static_cast<std::size_t>(rows);
  }
  // Takes the batch's own rows into the count, so that Take does not mistake them for a foreign
  // change.
  highs_changes_ = sqlite3_total_changes64(connection_.Handle());
}

}  // namespace halv::dao
