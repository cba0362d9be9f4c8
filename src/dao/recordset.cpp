/*
 * Walks a query's result by row number over a statement that only steps forward, and appends rows
 * to the table behind it. Moves mostly just set position_; Sync later brings the cursor to that
 * row, running the query again to go back. A negative total_ means that the end has not been found
 * yet, and seen_ holds the count known so far. An append goes through AddNew, Write and Update,
 * which gives the row to the batch or inserts it at once, and Close flushes what waits before it
 * commits.
 */
#include "dao/recordset.h"

#include <sqlite3.h>

#include "dao/append_batch.h"
#include "dao/catalogue.h"
#include "dao/column_defaults.h"
#include "dao/connection.h"
#include "dao/constants.h"
#include "dao/convert.h"
#include "dao/dml.h"
#include "dao/errors.h"
#include "dao/insert_failure.h"
#include "dao/statement.h"

namespace halv::dao {

Recordset::Recordset(std::shared_ptr<Connection> connection, std::string sql,
                     std::vector<dao::Value> parameters, int type)
    : connection_(std::move(connection)),
      sql_(std::move(sql)),
      parameters_(std::move(parameters)),
      type_(type) {
  cursor_ = std::make_unique<Statement>(*connection_, sql_);
  cursor_->BindAll(parameters_);
  const int n = cursor_->ColumnCount();
  // The table all columns come from, when there is one: a dynaset of it can append rows.
  std::string table, schema;
  // Stays true only if every column comes from the same table of the same database. An expression
  // has no table, so SELECT a, a + 1 FROM t does not qualify.
  bool single = n > 0;
  for (int i = 0; i < n; ++i) {
    const std::string t = cursor_->ColumnTable(i);
    const std::string d = cursor_->ColumnDatabase(i);
    if (t.empty() || (!table.empty() && (t != table || d != schema)))
      single = false;
    if (table.empty()) {
      table = t;
      schema = d;
    }
  }
  // Otherwise table_ stays empty, which is how AddNew knows to refuse, and there is no batch_.
  if (type_ == dbOpenDynaset && single) {
    table_ = table;
    schema_ = schema;
    table_columns_ = ListColumns(*connection_, table_, schema_);
    batch_ = std::make_unique<AppendBatch>(*connection_, table_, schema_, table_columns_);
  }
  for (int i = 0; i < n; ++i) {
    const JetType jet = TypeFromDeclared(cursor_->ColumnDeclaredType(i));
    auto f = std::make_unique<Field>(cursor_->ColumnName(i), jet.type, jet.size);
    f->recordset_ = this;
    f->column_ = i;
    f->table_ = cursor_->ColumnTable(i);
    // Matched by the origin name, so an aliased column still finds its table column; -1 marks a
    // field without one, whose value is never inserted.
    int column = -1;
    const std::string origin = cursor_->ColumnOrigin(i);
    for (std::size_t j = 0; j < table_columns_.size(); ++j) {
      if (table_columns_[j].name == origin)
        column = static_cast<int>(j);
    }
    if (column >= 0) {
      f->required_ = table_columns_[static_cast<std::size_t>(column)].required;
      f->counter_ = table_columns_[static_cast<std::size_t>(column)].counter;
      f->default_value_ = table_columns_[static_cast<std::size_t>(column)].default_value;
    }
    column_of_field_.push_back(column);
    fields_.items_.push_back(std::move(f));
  }
  fields_.owner_ = table_;
  for (std::size_t j = 0; j < table_columns_.size(); ++j) {
    if (std::optional<Error> refusal = RefusedDefault(*connection_, table_, table_columns_[j]))
      refused_defaults_.emplace_back(j, std::move(*refusal));
  }
  // Reads the first row at once. An empty result sets total_ to 0 here, so Bof holds from the
  // start.
  if (Sync(0)) {
    // A column that is an expression takes its type from its first value.
    for (auto& f : fields_.items_) {
      if (f->type_ != 0)
        continue;
      switch (sqlite3_column_type(cursor_->Handle(), f->column_)) {
        case SQLITE_INTEGER: {
          const int64_t v = cursor_->Int(f->column_);
          // A value outside 32 bits, such as 3000000000, makes the field a double. A first value
          // of Null leaves the type at 0.
          f->type_ = v >= INT32_MIN && v <= INT32_MAX ? dbLong : dbDouble;
          break;
        }
        case SQLITE_FLOAT:
          f->type_ = dbDouble;
          break;
        case SQLITE_TEXT:
          f->type_ = dbMemo;
          break;
        case SQLITE_BLOB:
          f->type_ = dbLongBinary;
          break;
        default:
          break;
      }
      f->size_ = StorageSize(f->type_);
    }
  }
  // Known to the connection only once it is whole: a constructor that throws (the first row
  // unreadable) leaves nothing for the connection to close later.
  connection_->Track(this);
}

Recordset::~Recordset() {
  try {
    Close();
  } catch (const Error&) {
    // A destructor cannot report; Close reports to those who call it.
  }
}

void Recordset::Require() const {
  if (closed_)
    throw InvalidOperation("recordset je zatvorený");
  connection_->Handle();
}

// Brings the cursor to the given row, counted from 0, and returns false if the result ends before
// it. Going from row 5 back to row 2 resets the statement and steps three times.
bool Recordset::Sync(long row) {
  if (cursor_row_ == row && !cursor_done_)
    return true;
  if (cursor_row_ > row || cursor_done_) {
    // With the total known, a row past the end is answered without running the query again.
    if (total_ >= 0 && row >= total_)
      return false;
    cursor_->Reset();
    cursor_row_ = -1;
    cursor_done_ = false;
  }
  while (cursor_row_ < row) {
    if (!cursor_->Step()) {
      cursor_done_ = true;
      // cursor_row_ is still the last row read: after rows 0 to 2 the fourth step fails and total_
      // becomes 3.
      total_ = cursor_row_ + 1;
      return false;
    }
    ++cursor_row_;
    if (cursor_row_ + 1 > seen_)
      seen_ = cursor_row_ + 1;
  }
  return true;
}

// Until the end has been found this is only the number of rows reached, so it can grow as the
// recordset moves.
long Recordset::RecordCount() const {
  return total_ >= 0 ? total_ : seen_;
}

bool Recordset::Eof() const {
  return total_ >= 0 && position_ >= total_;
}

bool Recordset::Bof() const {
  return position_ < 0 || total_ == 0;
}

long Recordset::AbsolutePosition() const {
  return Bof() || Eof() ? -1 : position_;
}

void Recordset::MoveFirst() {
  Require();
  CancelUpdate();
  if (total_ == 0)
    throw NoCurrentRecord();
  position_ = 0;
}

void Recordset::MoveLast() {
  Require();
  CancelUpdate();
  // The cursor stays where it is; only the count is needed to place position_ on the last row.
  if (total_ < 0) {
    // Counting in SQLite reads the rows without handing each of them over.
    Statement count(*connection_, "SELECT count(*) FROM (" + sql_ + ")");
    count.BindAll(parameters_);
    count.Step();
    total_ = static_cast<long>(count.Int(0));
    if (total_ > seen_)
      seen_ = total_;
  }
  if (total_ == 0)
    throw NoCurrentRecord();
  position_ = total_ - 1;
}

void Recordset::MoveNext() {
  Require();
  CancelUpdate();
  if (Eof())
    throw NoCurrentRecord();
  ++position_;
  if (total_ >= 0)
    return;
  // Steps now so that Eof is right straight after the move: from row 2 of three, position_ becomes
  // 3, Sync fails and sets total_ to 3.
  Sync(position_);
}

void Recordset::MovePrevious() {
  Require();
  CancelUpdate();
  if (Bof())
    throw NoCurrentRecord();
  // From row 0 this gives -1, which is Bof; a further call throws.
  --position_;
}

void Recordset::FindFirst(const std::string& criteria) {
  Require();
  CancelUpdate();
  const TranslatedSql condition = TranslateExpression(criteria);
  // The condition is a selected column and not a WHERE clause, so rows that fail it are counted
  // too and row is a position in the whole result.
  Statement find(*connection_, "SELECT (" + condition.sql + ") FROM (" + sql_ + ")");
  find.BindAll(condition.parameters);
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    // The condition's placeholders stand first in the text: if it has two, the query's first
    // parameter is number 3.
    find.Bind(static_cast<int>(condition.parameters.size() + i + 1), parameters_[i]);
  }
  long row = 0;
  while (find.Step()) {
    if (!find.IsNull(0) && sqlite3_column_double(find.Handle(), 0) != 0) {
      no_match_ = false;
      position_ = row;
      if (row + 1 > seen_)
        seen_ = row + 1;
      return;
    }
    ++row;
  }
  // A failed search leaves position_ unchanged.
  no_match_ = true;
}

dao::Value Recordset::Read(int column) {
  // During an edit the buffer answers, so a field not yet written reads as Null and not as the
  // current record's value.
  if (editing_)
    return buffer_[static_cast<std::size_t>(column)];
  Require();
  if (Bof() || Eof() || !Sync(position_))
    throw NoCurrentRecord();
  return cursor_->Column(column, fields_.items_[static_cast<std::size_t>(column)]->type_);
}

void Recordset::Write(int column, dao::Value value) {
  if (!editing_)
    throw UpdateWithoutAddNew();
  const Field& f = *fields_.items_[static_cast<std::size_t>(column)];
  buffer_[static_cast<std::size_t>(column)] =
      ConvertForField(std::move(value), FieldTarget{table_, f.name_, f.type_, f.size_});
  // Tells a field set to Null from one left alone, which the insert omits so that its default
  // applies. A failed conversion does not get this far.
  assigned_[static_cast<std::size_t>(column)] = true;
}

void Recordset::AddNew() {
  Require();
  if (table_.empty())
    throw ReadOnlyRecordset(sql_);
  if (connection_->ReadOnly())
    throw ReadOnlyDatabase(connection_->Path());
  buffer_.assign(fields_.items_.size(), dao::Value());
  assigned_.assign(fields_.items_.size(), false);
  editing_ = true;
}

// Every move calls this too, so moving away drops an unfinished row.
void Recordset::CancelUpdate() {
  editing_ = false;
  buffer_.clear();
  assigned_.clear();
}

void Recordset::CheckRequired() const {
  for (std::size_t i = 0; i < assigned_.size(); ++i) {
    const int column = column_of_field_[i];
    // Refuses only an explicit Null; a required column that was not assigned passes this test.
    if (column >= 0 && assigned_[i] && buffer_[i].IsNull() &&
        table_columns_[static_cast<std::size_t>(column)].required) {
      throw RequiredField(table_, table_columns_[static_cast<std::size_t>(column)].name);
    }
  }
  // Columns that the row leaves to a default their rules refuse (rare: looked up only for them).
  for (const auto& [j, refusal] : refused_defaults_) {
    bool covered = false;
    for (std::size_t i = 0; i < assigned_.size() && !covered; ++i) {
      covered = assigned_[i] && column_of_field_[i] == static_cast<int>(j);
    }
    if (!covered)
      throw refusal;
  }
}

// Keeps one prepared insert for each set of assigned fields. The column names come from
// row_columns_, so Update must have filled it from the same assigned_.
Statement& Recordset::InsertStatement() {
  if (last_insert_ != nullptr && last_mask_ == assigned_)
    return *last_insert_;
  auto& cached = inserts_[assigned_];
  if (!cached) {
    std::vector<std::string> names;
    for (int column : row_columns_)
      names.push_back(table_columns_[static_cast<std::size_t>(column)].name);
    cached = std::make_unique<Statement>(*connection_, InsertSql(QualifiedName(table_, schema_), names, 1));
  }
  last_mask_ = assigned_;
  last_insert_ = cached.get();
  return *cached;
}

void Recordset::Insert() {
  Statement& insert = InsertStatement();
  int index = 1;
  for (std::size_t i = 0; i < assigned_.size(); ++i) {
    // The same test and order as in Update, so the values line up with the columns of the
    // statement.
    if (assigned_[i] && column_of_field_[i] >= 0)
      insert.Bind(index++, buffer_[i], false);
  }
  const int code = insert.StepCode();
  if (code != SQLITE_DONE) {
    const std::vector<const dao::Value*> values(row_values_.begin(), row_values_.end());
    const Error e = InsertFailure(*connection_, table_, schema_, table_columns_, row_columns_, values, code);
    // Reset on failure as on success, because SQLite refuses new bindings on a statement that has
    // been stepped and not reset.
    insert.Reset();
    throw e;
  }
  insert.Reset();
}

void Recordset::Update() {
  Require();
  if (!editing_)
    throw UpdateWithoutAddNew();
  CheckRequired();
  row_columns_.clear();
  row_values_.clear();
  for (std::size_t i = 0; i < assigned_.size(); ++i) {
    if (assigned_[i] && column_of_field_[i] >= 0) {
      row_columns_.push_back(column_of_field_[i]);
      // Points into buffer_, which must stay untouched until the row is taken or inserted.
      row_values_.push_back(&buffer_[i]);
    }
  }
  connection_->BeginImplicit();
  // A row that cannot wait is written now; the edit buffer keeps it when that fails.
  if (!batch_->Take(row_columns_, row_values_, updates_ + 1))
    Insert();
  // Reached only on success; after an exception the edit is still open and can be corrected and
  // updated again.
  ++updates_;
  wrote_ = true;
  CancelUpdate();
}

void Recordset::KeepRefusals() {
  if (batch_)
    batch_->KeepRefusals(refusals_);
}

std::vector<RefusedRow> Recordset::TakeRefusals() {
  std::vector<RefusedRow> taken;
  // The swap empties refusals_, so each refusal is handed out once.
  taken.swap(refusals_);
  return taken;
}

long Recordset::SettledUpdates() const {
  // With ten updates and four rows waiting in the batch, six are settled.
  return updates_ - (batch_ ? batch_->Waiting() : 0);
}

void Recordset::Release() {
  // Cleared along with inserts_, which owns the statement it points to.
  last_insert_ = nullptr;
  inserts_.clear();
  batch_.reset();
  cursor_.reset();
}

void Recordset::Close() {
  if (closed_)
    return;
  // Set before anything can throw, so a later call, such as the destructor's, does nothing even
  // after a failed flush.
  closed_ = true;
  editing_ = false;
  connection_->Untrack(this);
  // The waiting rows go to the file before the statements go, even when writing them fails.
  try {
    if (connection_->IsOpen())
      connection_->FlushPending();
  } catch (...) {
    Release();
    throw;
  }
  Release();
  // Commits only if this recordset wrote, and after its own statements are gone; a failed flush
  // leaves before this point.
  if (wrote_ && connection_->IsOpen())
    connection_->CommitImplicit();
}

}  // namespace halv::dao
