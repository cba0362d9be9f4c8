#pragma once

// A prepared SQLite statement bound to Jet values, and the translation of SQLite's failures
// into the engine's errors. Internal to the engine.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dao/value.h"
#include "platform/error.h"

struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

namespace halv::dao {

class Connection;

class Statement {
 public:
  Statement(Connection& connection, std::string_view sql);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Binds parameter `index` (from 1) as the file keeps the value; `copy` false when the value
  // outlives the next Step.
  void Bind(int index, const Value& value, bool copy = true);
  void BindAll(const std::vector<Value>& values, int first = 1);
  // Binds the value of `column` of the current row of `from` as it is stored.
  void BindColumn(int index, const Statement& from, int column);

  // True for a row, false at the end; throws the mapped error. Both steps first write the rows
  // that wait on the connection, when the statement could see them, and tell the connection of
  // a failure, which may have cost its transaction (Connection::StepFailed). A statement that
  // writes is refused while the connection's transaction is lost, and every statement once the
  // connection has closed (DatabaseClosed).
  bool Step();
  // The SQLite result code of one step, for callers that explain constraint failures themselves.
  int StepCode();
  // Back to before the first row; the bindings stay.
  void Reset();

  int ColumnCount() const;
  std::string ColumnName(int column) const;
  // The declared type and the table of a result column that is a table's column (else empty).
  std::string ColumnDeclaredType(int column) const;
  std::string ColumnTable(int column) const;
  std::string ColumnOrigin(int column) const;
  std::string ColumnDatabase(int column) const;
  bool IsNull(int column) const;
  int64_t Int(int column) const;
  std::string Text(int column) const;
  // The column as a value of the Jet type `type` (0: as stored).
  Value Column(int column, int type) const;

  Connection& Owner() const { return connection_; }
  // Whether running the statement could see rows of `table` of `schema` (the waiting rows of an
  // append batch): anything that writes, or a query that reads that table.
  bool MayObserve(const std::string& schema, const std::string& table) const;
  // Whether running the statement could change the file.
  bool Writes() const { return writes_; }
  sqlite3_stmt* Handle() const { return stmt_; }

 private:
  friend class Connection;
  // Ends the SQLite statement; the connection does so for those still alive when it closes.
  void Finalize();

  Connection& connection_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
  bool query_only_ = false;
  bool writes_ = false;
  // The connection's live statements, linked through them.
  Statement* previous_ = nullptr;
  Statement* next_ = nullptr;
  std::vector<std::pair<std::string, std::string>> reads_;  // schema, table
};

// Whether the file keeps a currency amount of `scaled` ten-thousandths in units, as a REAL
// (else as the scaled INTEGER itself).
bool KeptInUnits(int64_t scaled);
// The amount in ten-thousandths that a numeric cell of a currency column stands for; nothing
// for a REAL past the range of Currency.
std::optional<int64_t> StoredCurrency(sqlite3_value* v);

// A value as the file keeps it, read as the Jet type `type` (0: as stored), as Statement::Column
// reads a column.
Value StoredValue(sqlite3_value* value, int type);
// Gives `value` as the result of a function or a virtual table's column, in the form in which the
// file keeps it, so that it reads back as a stored value does.
void SetResult(sqlite3_context* context, const Value& value);

// The engine's error for SQLite's result `code` on `connection`; `sql` is the statement (may be
// empty) and `table` the table it writes (may be empty), for the texts.
Error MapError(Connection& connection, int code, std::string_view sql, std::string_view table = {});

}  // namespace halv::dao
