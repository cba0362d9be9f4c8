/*
 * Wraps a prepared SQLite statement: prepares it, binds values, steps it and reads typed columns
 * back. Bind and SetResult write a Value in the file's storage forms, and StoredValue reverses
 * them by the DAO type of the field. The constructor notes which tables the statement reads, for
 * MayObserve, and links it into the connection's list, which Finalize leaves again. Bindings go in
 * before the first step or after Reset, and columns can be read while Step has returned true.
 * SQLite failures become DAO errors in MapError, which takes its details from the message on the
 * connection's handle.
 */
#include "dao/statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "dao/connection.h"
#include "dao/constants.h"
#include "dao/convert.h"
#include "dao/errors.h"
#include "dao/odbc/odbc_sources.h"

namespace halv::dao {
namespace {

// "UNIQUE constraint failed: t.a, t.b" → "t", "a, b".
void SplitConstraint(std::string_view message, std::string& table, std::string& fields) {
  // Without ": " both outputs stay as they were, and MapError then falls back on the table its
  // caller gave.
  const auto colon = message.find(": ");
  if (colon == std::string_view::npos)
    return;
  std::string_view rest = message.substr(colon + 2);
  while (!rest.empty()) {
    const auto comma = rest.find(", ");
    std::string_view item = rest.substr(0, comma);
    const auto dot = item.find('.');
    // For "t.a, t.b" the first round sets the table to t and the fields to "a", the second makes
    // them "a, b". An item without a dot goes into the fields whole and leaves the table alone.
    if (dot != std::string_view::npos) {
      table = std::string(item.substr(0, dot));
      item = item.substr(dot + 1);
    }
    if (!fields.empty())
      fields += ", ";
    fields += item;
    if (comma == std::string_view::npos)
      break;
    rest = rest.substr(comma + 2);
  }
}

std::string After(std::string_view message, std::string_view prefix) {
  // Empty when the prefix does not occur; otherwise everything behind its first occurrence.
  const auto at = message.find(prefix);
  return at == std::string_view::npos ? std::string() : std::string(message.substr(at + prefix.size()));
}

Value Raw(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
      const int64_t n = sqlite3_value_int64(v);
      // An integer beyond 32 bits becomes a double, which is exact only up to 2^53.
      if (n >= INT32_MIN && n <= INT32_MAX)
        return Value(static_cast<int32_t>(n));
      return Value(static_cast<double>(n));
    }
    case SQLITE_FLOAT:
      return Value(sqlite3_value_double(v));
    case SQLITE_TEXT:
      return Value(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                               static_cast<std::size_t>(sqlite3_value_bytes(v))));
    case SQLITE_BLOB: {
      const void* p = sqlite3_value_blob(v);
      const int n = sqlite3_value_bytes(v);
      return Value(Bytes{std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))});
    }
    default:
      return Value();
  }
}

int CollectReads(void* reads, int action, const char* table, const char*, const char* schema, const char*) {
  // The authorizer is called for each column read, so the same table comes many times and is
  // listed once. Returning SQLITE_OK at the end permits every action; this callback only listens.
  if (action == SQLITE_READ && table != nullptr) {
    auto& list = *static_cast<std::vector<std::pair<std::string, std::string>>*>(reads);
    // A table read for its rows alone (count(*)) comes without its schema: it matches any.
    const std::pair<std::string, std::string> read(schema != nullptr ? schema : "", table);
    if (std::find(list.begin(), list.end(), read) == list.end())
      list.push_back(read);
  }
  return SQLITE_OK;
}

}  // namespace

// How the file keeps a currency amount. Below 2^51 ten-thousandths (about 225 billion) a double
// holds every amount to its last decimal and comes back the same, so the file keeps it in units,
// as a REAL (SQLite's NUMERIC affinity turns whole ones into INTEGERs): SQL then compares, sums
// and changes amounts as they are, and files written before keep their meaning. Larger amounts
// keep the scaled int64 itself. Such an INTEGER is larger than any amount in units can be, so
// each cell tells its form by itself, and since both forms grow with the amount, comparisons
// and ORDER BY between stored amounts stay right over the whole range.
constexpr int64_t kUnitsBelow = int64_t{1} << 51;
// An INTEGER up to this limit, 922337203685477, can be multiplied by 10000 without overflow. The
// limit lies below 2^51 = 2251799813685248, the smallest size that is stored scaled, so the two
// forms cannot be confused. Changing either constant must keep that gap.
constexpr int64_t kLargestUnits = INT64_MAX / 10000;

bool KeptInUnits(int64_t scaled) {
  return scaled > -kUnitsBelow && scaled < kUnitsBelow;
}

// The amount a numeric cell stands for; nothing for a REAL past the range of Currency.
std::optional<int64_t> StoredCurrency(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_INTEGER) {
    const int64_t n = sqlite3_value_int64(v);
    // A cell with 5 means five units and gives 50000; one with 2251799813685248 is past the limit
    // and is already the scaled amount.
    return n >= -kLargestUnits && n <= kLargestUnits ? n * 10000 : n;
  }
  // Rounding removes the error of the binary fraction, so a stored 12.34 gives exactly 123400.
  const double scaled = std::nearbyint(sqlite3_value_double(v) * 10000.0);
  // The upper bound is strict because 2^63 itself does not fit an int64_t, and casting it would be
  // undefined. Written as a negation, the test also turns away a NaN.
  if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
    return std::nullopt;
  return static_cast<int64_t>(scaled);
}

Statement::Statement(Connection& connection, std::string_view sql) : connection_(connection), sql_(sql) {
  sqlite3* db = connection.Handle();
  // SQLite tells the authorizer every table the statement reads while it prepares it.
  sqlite3_set_authorizer(db, CollectReads, &reads_);
  const int rc = sqlite3_prepare_v2(db, sql_.data(), static_cast<int>(sql_.size()), &stmt_, nullptr);
  // The authorizer belongs to the connection and points at this object's reads_. It has to be
  // removed at once, or later statements would add their tables here, even after this object is
  // gone.
  sqlite3_set_authorizer(db, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // The error is built first, while the handle still has the message of the failed prepare.
    // Since a throwing constructor runs no destructor, the statement is finalized here.
    const Error e = MapError(connection, rc, sql_);
    sqlite3_finalize(stmt_);
    throw e;
  }
  // A statement without result columns may be a COMMIT, which is "read-only" too.
  const bool read_only = sqlite3_stmt_readonly(stmt_) != 0;
  query_only_ = read_only && sqlite3_column_count(stmt_) > 0;
  writes_ = !read_only;
  // Text with no SQL in it, such as a lone comment, prepares to a null statement without an error.
  // It is not linked, so a null stmt_ means "not in the list", which Finalize relies on.
  if (stmt_ != nullptr) {
    next_ = connection.statements_;
    if (next_ != nullptr)
      next_->previous_ = this;
    connection.statements_ = this;
  }
}

bool Statement::MayObserve(const std::string& schema, const std::string& table) const {
  // Anything but a plain query is answered with true, whatever it reads: a false here would claim
  // that its step cannot depend on the table's rows.
  if (!query_only_)
    return true;
  for (const auto& [s, t] : reads_) {
    // Names are compared without regard to ASCII case, as SQLite does.
    if ((s.empty() || sqlite3_stricmp(s.c_str(), schema.c_str()) == 0) &&
        sqlite3_stricmp(t.c_str(), table.c_str()) == 0)
      return true;
  }
  return false;
}

Statement::~Statement() {
  Finalize();
}

void Statement::Finalize() {
  // Makes a second call harmless: the destructor may run after the statement has already been
  // finalized.
  if (stmt_ == nullptr)
    return;
  // Without a predecessor this statement is the head of the list, so the connection's own pointer
  // moves on to the next one.
  if (previous_ != nullptr)
    previous_->next_ = next_;
  else
    connection_.statements_ = next_;
  if (next_ != nullptr)
    next_->previous_ = previous_;
  previous_ = nullptr;
  next_ = nullptr;
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

void Statement::Bind(int index, const Value& v, bool copy) {
  // With `copy` false SQLite keeps only the pointer to a text or binary value, so the caller must
  // keep `v` alive and unchanged until the parameter is bound again or the statement is finalized.
  const auto lifetime = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
  switch (v.GetKind()) {
    case Value::Kind::kNull:
      sqlite3_bind_null(stmt_, index);
      break;
    case Value::Kind::kBoolean:
      // True is stored as -1, the Jet form, so that SQL comparing a field with -1 finds it.
      sqlite3_bind_int(stmt_, index, v.AsBoolean() ? -1 : 0);
      break;
    case Value::Kind::kByte:
      sqlite3_bind_int(stmt_, index, v.AsByte());
      break;
    case Value::Kind::kInteger:
      sqlite3_bind_int(stmt_, index, v.AsInteger());
      break;
    case Value::Kind::kLong:
      sqlite3_bind_int(stmt_, index, v.AsLong());
      break;
    case Value::Kind::kCurrency:
      // An amount of 12.34, scaled 123400, is bound as the REAL 12.34; a scaled 2251799813685248
      // is bound as that INTEGER. StoredCurrency undoes both, so the two must change together.
      if (const int64_t scaled = v.AsCurrency().scaled; KeptInUnits(scaled))
        sqlite3_bind_double(stmt_, index, static_cast<double>(scaled) / 10000.0);
      else
        sqlite3_bind_int64(stmt_, index, scaled);
      break;
    case Value::Kind::kSingle:
      sqlite3_bind_double(stmt_, index, v.AsSingle());
      break;
    case Value::Kind::kDouble:
      sqlite3_bind_double(stmt_, index, v.AsDouble());
      break;
    case Value::Kind::kDate: {
      char text[kStoredDateLength];
      WriteStoredDate(v.AsDate().serial, text);
      // Copied whatever `copy` says, because the buffer ends with this block. The length is passed
      // since nothing here relies on a closing NUL.
      sqlite3_bind_text(stmt_, index, text, static_cast<int>(kStoredDateLength), SQLITE_TRANSIENT);
      break;
    }
    case Value::Kind::kText:
      sqlite3_bind_text(stmt_, index, v.AsText().data(), static_cast<int>(v.AsText().size()), lifetime);
      break;
    case Value::Kind::kBinary:
      sqlite3_bind_blob(stmt_, index, v.AsBinary().data.data(), static_cast<int>(v.AsBinary().data.size()),
                        lifetime);
      break;
  }
}

// Gives a value back from an SQL function in the same forms as Bind, so that a computed result
// compares equal to a stored one. A new kind, or a changed form, has to be handled in both. Text
// and binary are copied every time, as `v` need not outlive the call.
void SetResult(sqlite3_context* context, const Value& v) {
  switch (v.GetKind()) {
    case Value::Kind::kNull:
      sqlite3_result_null(context);
      break;
    case Value::Kind::kBoolean:
      sqlite3_result_int(context, v.AsBoolean() ? -1 : 0);
      break;
    case Value::Kind::kByte:
      sqlite3_result_int(context, v.AsByte());
      break;
    case Value::Kind::kInteger:
      sqlite3_result_int(context, v.AsInteger());
      break;
    case Value::Kind::kLong:
      sqlite3_result_int(context, v.AsLong());
      break;
    case Value::Kind::kCurrency:
      if (const int64_t scaled = v.AsCurrency().scaled; KeptInUnits(scaled))
        sqlite3_result_double(context, static_cast<double>(scaled) / 10000.0);
      else
        sqlite3_result_int64(context, scaled);
      break;
    case Value::Kind::kSingle:
      sqlite3_result_double(context, v.AsSingle());
      break;
    case Value::Kind::kDouble:
      sqlite3_result_double(context, v.AsDouble());
      break;
    case Value::Kind::kDate: {
      char text[kStoredDateLength];
      WriteStoredDate(v.AsDate().serial, text);
      sqlite3_result_text(context, text, static_cast<int>(kStoredDateLength), SQLITE_TRANSIENT);
      break;
    }
    case Value::Kind::kText:
      sqlite3_result_text(context, v.AsText().data(), static_cast<int>(v.AsText().size()), SQLITE_TRANSIENT);
      break;
    case Value::Kind::kBinary:
      sqlite3_result_blob(context, v.AsBinary().data.data(), static_cast<int>(v.AsBinary().data.size()),
                          SQLITE_TRANSIENT);
      break;
  }
}

void Statement::BindAll(const std::vector<Value>& values, int first) {
  // SQLite numbers parameters from 1, so with `first` 1 three values go to parameters 1, 2 and 3,
  // and a larger `first` leaves room for others before them.
  for (std::size_t i = 0; i < values.size(); ++i)
    Bind(static_cast<int>(i) + first, values[i]);
}

void Statement::BindColumn(int index, const Statement& from, int column) {
  // Hands the value over in its stored form, without passing through Value, so an INTEGER stays an
  // INTEGER and a date text is not parsed. `from` must be on a row.
  sqlite3_bind_value(stmt_, index, sqlite3_column_value(from.stmt_, column));
}

// Returns SQLite's own code instead of throwing, for callers that treat a failure themselves; Step
// builds on it. The connection is told before each step and after each one that ends in neither a
// row nor the end.
int Statement::StepCode() {
  if (stmt_ == nullptr)
    connection_.Handle();  // finalized when the connection closed
  connection_.BeforeStep(*this);
  const int rc = sqlite3_step(stmt_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    connection_.StepFailed(rc);
  return rc;
}

bool Statement::Step() {
  const int rc = StepCode();
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  // Mapped before the reset, from the message the step has just left. The reset then ends the
  // failed run, so the statement can be stepped again.
  const Error e = MapError(connection_, rc, sql_);
  sqlite3_reset(stmt_);
  throw e;
}

void Statement::Reset() {
  // The bindings survive a reset. The code it returns only repeats the failure of the last step,
  // which StepCode has already passed on.
  sqlite3_reset(stmt_);
}

int Statement::ColumnCount() const {
  return sqlite3_column_count(stmt_);
}

std::string Statement::ColumnName(int column) const {
  const char* n = sqlite3_column_name(stmt_, column);
  return n ? n : "";
}

std::string Statement::ColumnDeclaredType(int column) const {
  const char* n = sqlite3_column_decltype(stmt_, column);
  // SQLite gives null for a column that is an expression rather than a table's column; the table,
  // database and origin names below turn it into an empty text in the same way.
  return n ? n : "";
}

std::string Statement::ColumnTable(int column) const {
  const char* n = sqlite3_column_table_name(stmt_, column);
  return n ? n : "";
}

std::string Statement::ColumnDatabase(int column) const {
  const char* n = sqlite3_column_database_name(stmt_, column);
  return n ? n : "";
}

std::string Statement::ColumnOrigin(int column) const {
  // The column's name in its table, where ColumnName gives the alias: for SELECT a AS b this is a.
  const char* n = sqlite3_column_origin_name(stmt_, column);
  return n ? n : "";
}

bool Statement::IsNull(int column) const {
  // To be asked before Int or Text reads the column, since a conversion there may leave the type
  // undefined.
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int64_t Statement::Int(int column) const {
  // A NULL reads as 0, so a caller that has to tell them apart asks IsNull.
  return sqlite3_column_int64(stmt_, column);
}

std::string Statement::Text(int column) const {
  // The text is fetched before its length, because fetching may convert the value and change the
  // number of bytes. Using the length keeps any NUL inside the text.
  const unsigned char* p = sqlite3_column_text(stmt_, column);
  return p ? std::string(reinterpret_cast<const char*>(p),
                         static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
           : std::string();
}

Value Statement::Column(int column, int type) const {
  // One look-up of the column; the value functions then read it directly.
  return StoredValue(sqlite3_column_value(stmt_, column), type);
}

// Tries the storage form that belongs to `type` first and returns from inside the switch when it
// fits. Each break means "not in our form" and leads to the conversion below, so a new case must
// break, not return Null, for what it cannot read.
Value StoredValue(sqlite3_value* v, int type) {
  const int storage = sqlite3_value_type(v);
  if (storage == SQLITE_NULL)
    return Value();
  // The usual case: the file holds the value as we write it.
  switch (type) {
    case dbBoolean:
      if (storage == SQLITE_INTEGER)
        return Value(sqlite3_value_int64(v) != 0);
      break;
    case dbByte:
    case dbInteger:
    case dbLong:
      if (storage == SQLITE_INTEGER) {
        const int64_t n = sqlite3_value_int64(v);
        // A number outside the field's range is not cut down: 300 in a Byte field matches none of
        // the three tests and goes on to the conversion.
        if (type == dbLong && n >= INT32_MIN && n <= INT32_MAX)
          return Value(static_cast<int32_t>(n));
        if (type == dbInteger && n >= INT16_MIN && n <= INT16_MAX)
          return Value(static_cast<int16_t>(n));
        if (type == dbByte && n >= 0 && n <= 255)
          return Value(static_cast<uint8_t>(n));
      }
      break;
    case dbCurrency:
      if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
        // A REAL too large for Currency yields nothing here and takes the slower way too.
        if (const auto scaled = StoredCurrency(v))
          return Value(Currency{*scaled});
      }
      break;
    case dbSingle:
      if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
        return Value(static_cast<float>(sqlite3_value_double(v)));
      }
      break;
    case dbDouble:
      if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)
        return Value(sqlite3_value_double(v));
      break;
    case dbDate:
      if (storage == SQLITE_TEXT) {
        const auto serial =
            ParseStoredDate(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                             static_cast<std::size_t>(sqlite3_value_bytes(v))));
        // A text that is no date in the stored form is left to the conversion, which may know
        // other forms.
        if (serial)
          return Value(DateTime{*serial});
      }
      break;
    case dbText:
    case dbMemo:
    case dbGUID:
      if (storage == SQLITE_TEXT) {
        return Value(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                 static_cast<std::size_t>(sqlite3_value_bytes(v))));
      }
      break;
    default:
      break;
  }
  Value raw = Raw(v);
  // Type 0 stands for no known field type, so the value keeps the kind that its storage gives it.
  if (type == 0)
    return raw;
  // A value some other writer left in another form: converted where it converts, else as stored.
  try {
    return ConvertForField(raw, FieldTarget{{}, {}, type, 0});
  } catch (const Error&) {
    return raw;
  }
}

Error MapError(Connection& connection, int code, std::string_view sql, std::string_view table) {
  // The low byte of an extended code is its primary code: SQLITE_IOERR_NOMEM, 3082, gives 10,
  // SQLITE_IOERR. One case thus covers a whole family, and these errors need neither a message nor
  // an open handle.
  switch (code & 0xff) {
    case SQLITE_FULL:
      return DiskFull(connection.Path());
    case SQLITE_IOERR:
      return code == SQLITE_IOERR_NOMEM ? OutOfMemory(connection.Path()) : DiskIo(connection.Path());
    case SQLITE_CANTOPEN:
      // At a step, the file that does not open is a journal or a temporary file beside the
      // database: the device refuses a new file (no room on it, or it fails).
      return DiskIo(connection.Path());
    case SQLITE_NOMEM:
      return OutOfMemory(connection.Path());
    case SQLITE_INTERRUPT:
      return Interrupted(connection.Path());
    default:
      break;
  }
  // On a closed connection only SQLite's general text for the code is left, so names cannot be
  // picked out of it.
  sqlite3* db = connection.IsOpen() ? connection.Handle() : nullptr;
  const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  std::string t, fields;
  // Here the full code counts, since it tells the kinds of constraint apart. A bare
  // SQLITE_CONSTRAINT matches no case and goes on to the tests of the message.
  switch (code) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return NotDatabase(connection.Path());
    case SQLITE_READONLY:
    case SQLITE_READONLY_DBMOVED:
      return ReadOnlyDatabase(connection.Path());
    case SQLITE_BUSY:
    case SQLITE_BUSY_SNAPSHOT:
      return DatabaseLocked(connection.Path());
    case SQLITE_LOCKED:
    case SQLITE_LOCKED_SHAREDCACHE:
      return TableLocked(table.empty() ? connection.Path() : table);
    case SQLITE_CONSTRAINT_NOTNULL:
      SplitConstraint(message, t, fields);
      // The table named in the message goes before the caller's, because a trigger may have failed
      // on another table.
      return RequiredField(t.empty() ? table : t, fields);
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      SplitConstraint(message, t, fields);
      return DuplicateKey(t.empty() ? table : t, fields);
    case SQLITE_CONSTRAINT_CHECK: {
      // The only checks in our files are the lengths of text fields, named after the field.
      const std::string field = After(message, "CHECK constraint failed: ");
      return Error(kJetTextTooLong, "Text je dlhší, ako dovoľuje veľkosť poľa '" + field + "' v tabuľke '" +
                                        std::string(table) + "'.");
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      // SQLite's message for a foreign key names neither table nor field, so the table can only
      // come from the caller.
      return RelatedRecordRequired(table, "?");
    default:
      break;
  }
  // SQLite reports these failures under the general SQLITE_ERROR, so only the wording tells them
  // apart. For "no such table: main.Orders" the schema is dropped and Orders is reported.
  if (message.rfind("no such table: ", 0) == 0) {
    std::string name = After(message, "no such table: ");
    if (auto dot = name.find('.'); dot != std::string::npos)
      name = name.substr(dot + 1);
    return TableNotFound(name);
  }
  if (message.rfind("no such column: ", 0) == 0) {
    return Error(kJetItemNotFound, "Neznámy názov poľa '" + After(message, "no such column: ") +
                                       "' v príkaze SQL '" + std::string(sql) + "'.");
  }
  if (message.find("syntax error") != std::string::npos ||
      message.find("incomplete input") != std::string::npos) {
    // From near "FORM": syntax error this takes FORM. Incomplete input names no place, which
    // leaves the text empty.
    std::string near = After(message, "near \"");
    if (auto q = near.find('"'); q != std::string::npos)
      near = near.substr(0, q);
    return SyntaxError(sql, near);
  }
  // A linked ODBC table's failure on its server, which names the link, keeps its own number.
  if (db && message.rfind("Pripojená tabuľka '", 0) == 0) {
    if (auto failure = connection.OdbcSources().FailureFor(message))
      return *failure;
  }
  return EngineFailure(connection.Path(), message);
}

}  // namespace halv::dao
