#include "dao/odbc/odbc_vtab.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dao/catalogue.h"
#include "dao/collation.h"
#include "dao/constants.h"
#include "dao/convert.h"
#include "dao/errors.h"
#include "dao/odbc/odbc_handles.h"
#include "dao/odbc/odbc_sources.h"
#include "dao/odbc/odbc_table.h"
#include "dao/odbc/odbc_types.h"
#include "dao/sql_lexer.h"
#include "dao/statement.h"

namespace halv::dao::odbc {
namespace {

// Beyond this many units SQLite holds a currency amount as its scaled integer (see
// Statement::Bind), which the server would not compare as the amount.
constexpr double kLargestUnitAmount = 2.0e11;

// The rows that one server statement deletes at most.
constexpr std::size_t kHeldDeletes = 1000;

// The rows that one server statement inserts at most.
constexpr std::size_t kHeldInserts = 1000;

// Inserts held back to go to the server many rows to a statement (see MayHoldInsert).
struct HeldInserts {
  std::string table;                              // the server's name of it
  std::string link;                               // for the failure of sending them
  std::vector<std::size_t> columns;               // those written
  std::string names;                              // theirs, quoted
  std::string marks;                              // their parameters in a row
  std::string arrays;                             // their parameters as arrays of every row's value
  std::vector<std::optional<std::string>> texts;  // every row's values, one row after another
};

// Deletes by key held back to go to the server as one statement (OdbcConnection::Hold).
struct HeldDeletes {
  std::string table;                             // the server's name of it
  std::vector<std::string> columns;              // of the key, quoted
  std::vector<std::string> markers;              // their parameters
  std::string array;                             // a key of one column: its parameter as an array
  std::vector<std::optional<std::string>> keys;  // every row's key values, one row after another
};

struct Table {
  sqlite3_vtab base{};
  sqlite3* db = nullptr;
  Sources* sources = nullptr;
  std::string link;
  std::shared_ptr<OdbcConnection> connection;
  ServerTable server;
  std::vector<JetType> types;
  // A key of one whole-number column is the rowid itself; other keys get rowids as their rows
  // are met, kept for as long as the table is, so that a row has the same rowid every time.
  bool numbered_by_key = false;
  std::map<std::string, sqlite3_int64> rowid_of;
  std::map<sqlite3_int64, std::vector<Value>> key_of;
  sqlite3_int64 next_rowid = 1;
  std::shared_ptr<HeldDeletes> held;          // while the connection holds them
  std::shared_ptr<HeldInserts> held_inserts;  // likewise
};

struct Cursor {
  sqlite3_vtab_cursor base{};
  std::unique_ptr<OdbcStatement> statement;
  std::vector<Value> row;
  sqlite3_int64 rowid = 0;
  bool eof = true;
};

Table& Of(sqlite3_vtab* vtab) {
  return *reinterpret_cast<Table*>(vtab);
}
Cursor& Of(sqlite3_vtab_cursor* cursor) {
  return *reinterpret_cast<Cursor*>(cursor);
}

int Fail(sqlite3_vtab* vtab, const std::string& message, int code = SQLITE_ERROR) {
  sqlite3_free(vtab->zErrMsg);
  vtab->zErrMsg = sqlite3_mprintf("%s", message.c_str());
  return code;
}

// A failure on the link's server, named after the link and kept for the engine to report with
// its own number (Sources::FailureFor) rather than as a failure of the local file.
int FailOnServer(sqlite3_vtab* vtab, const Error& e) {
  Table& t = Of(vtab);
  const Error named(e.Number(), "Pripojená tabuľka '" + t.link + "': " + e.Description());
  t.sources->Failed(named);
  return Fail(vtab, named.what());
}

bool IsWholeNumber(int type) {
  return type == dbByte || type == dbInteger || type == dbLong;
}

bool IsNumber(int type) {
  return IsWholeNumber(type) || type == dbCurrency || type == dbSingle || type == dbDouble;
}

std::string KeyText(const std::vector<Value>& key) {
  std::string out;
  for (const Value& v : key)
    out += std::to_string(static_cast<int>(v.GetKind())) + ":" + ToText(v) + '\x1f';
  return out;
}

sqlite3_int64 RowidOf(Table& t, const std::vector<Value>& row) {
  if (t.numbered_by_key) {
    const auto n = ToNumber(row[t.server.key.front()]);
    return n ? static_cast<sqlite3_int64>(*n) : 0;
  }
  std::vector<Value> key;
  for (const std::size_t k : t.server.key)
    key.push_back(row[k]);
  const std::string text = KeyText(key);
  if (const auto known = t.rowid_of.find(text); known != t.rowid_of.end())
    return known->second;
  const sqlite3_int64 rowid = t.next_rowid++;
  t.rowid_of.emplace(text, rowid);
  t.key_of.emplace(rowid, std::move(key));
  return rowid;
}

// The key values of the row `rowid`; nothing for a rowid that no row had.
std::optional<std::vector<Value>> KeyOf(Table& t, sqlite3_int64 rowid) {
  if (t.numbered_by_key) {
    if (rowid < INT32_MIN || rowid > INT32_MAX)
      return std::nullopt;
    return std::vector<Value>{ConvertForField(Value(static_cast<int32_t>(rowid)),
                                              FieldTarget{{}, {}, t.types[t.server.key.front()].type, 0})};
  }
  const auto known = t.key_of.find(rowid);
  if (known == t.key_of.end())
    return std::nullopt;
  return known->second;
}

std::string Declaration(const Table& t, int language) {
  std::string sql = "CREATE TABLE x(";
  for (std::size_t i = 0; i < t.server.columns.size(); ++i) {
    const ServerColumn& c = t.server.columns[i];
    sql += (i > 0 ? ", " : "") + QuoteName(c.name) + " ";
    sql += c.identity && t.types[i].type == dbLong ? "COUNTER" : DeclaredType(t.types[i]);
    if (IsTextType(t.types[i].type))
      sql += " COLLATE " + QuoteName(CollationName(language));
    if (c.required && !c.identity)
      sql += " NOT NULL";
  }
  return sql + ")";
}

int Connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** error) {
  auto* sources = static_cast<Sources*>(aux);
  const Sources::Link* link = argc > 3 ? sources->Find(std::atoi(argv[3])) : nullptr;
  if (link == nullptr) {
    *error = sqlite3_mprintf("ODBC link unknown to this connection");
    return SQLITE_ERROR;
  }
  auto t = std::make_unique<Table>();
  try {
    t->db = db;
    t->sources = sources;
    t->link = link->name;
    t->connection = sources->Connect(link->connect);
    t->server = DescribeTable(*t->connection, link->name, link->source);
    for (const ServerColumn& c : t->server.columns)
      t->types.push_back(JetTypeOf(c));
    t->numbered_by_key = t->server.key.size() == 1 && IsWholeNumber(t->types[t->server.key.front()].type);
    sources->Described(std::atoi(argv[3]), ServerName(t->server),
                       !t->server.key.empty() && !t->server.referenced);
  } catch (const Error& e) {
    sources->Failed(e);
    *error = sqlite3_mprintf("%s", e.what());
    return SQLITE_ERROR;
  }
  const int rc = sqlite3_declare_vtab(db, Declaration(*t, sources->Language()).c_str());
  if (rc != SQLITE_OK)
    return rc;
  // A row that breaks a key is this table's to report, so that OR IGNORE leaves it out alone.
  sqlite3_vtab_config(db, SQLITE_VTAB_CONSTRAINT_SUPPORT, 1);
  *out = &t.release()->base;
  return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* vtab) {
  // SQLite takes over a message only from the calls that it reports the failure of; one set in a
  // savepoint's undo stays with the table.
  sqlite3_free(vtab->zErrMsg);
  delete &Of(vtab);
  return SQLITE_OK;
}

// The plan of a scan, as idxStr: the columns the statement reads, as SQLite's mask of them in
// decimal and "|", then for each constraint passed to the server its column (-1 the rowid) and
// operator, "<column> <op>;".
constexpr char kEqual = '=', kLess = '<', kLessEqual = 'l', kGreater = '>', kGreaterEqual = 'g';

std::optional<char> OperatorOf(unsigned char op) {
  switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ:
      return kEqual;
    case SQLITE_INDEX_CONSTRAINT_LT:
      return kLess;
    case SQLITE_INDEX_CONSTRAINT_LE:
      return kLessEqual;
    case SQLITE_INDEX_CONSTRAINT_GT:
      return kGreater;
    case SQLITE_INDEX_CONSTRAINT_GE:
      return kGreaterEqual;
    default:
      return std::nullopt;
  }
}

// Whether the server compares values of the type as Jet does: numbers, dates and booleans.
// Texts compare here, through the database's collation, without regard to letter case.
bool ServerCompares(int type, char op) {
  if (type == dbBoolean)
    return op == kEqual;
  return IsNumber(type) || type == dbDate;
}

int BestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
  Table& t = Of(vtab);
  std::string plan;
  int arguments = 0;
  double equalities = 0, ranges = 0;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    const auto op = OperatorOf(c.op);
    if (!c.usable || !op)
      continue;
    const bool rowid = c.iColumn < 0;
    if (rowid ? (*op != kEqual || t.server.key.empty())
              : !ServerCompares(t.types[static_cast<std::size_t>(c.iColumn)].type, *op))
      continue;
    // SQLite checks every row again: the server's part only narrows what it sends.
    info->aConstraintUsage[i].argvIndex = ++arguments;
    info->aConstraintUsage[i].omit = 0;
    plan += std::to_string(c.iColumn) + " " + *op + ";";
    (*op == kEqual ? equalities : ranges) += rowid ? 100 : 1;
  }
  plan = std::to_string(static_cast<unsigned long long>(info->colUsed)) + "|" + plan;
  info->idxStr = sqlite3_mprintf("%s", plan.c_str());
  info->needToFreeIdxStr = 1;
  info->estimatedCost = 1e6 / (1 + 10 * equalities + 2 * ranges);
  info->estimatedRows = equalities >= 100 ? 1 : static_cast<sqlite3_int64>(info->estimatedCost);
  return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  *out = &(new Cursor)->base;
  return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor) {
  delete &Of(cursor);
  return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* cursor) {
  Cursor& c = Of(cursor);
  Table& t = Of(cursor->pVtab);
  try {
    if (!c.statement || !c.statement->Fetch()) {
      c.eof = true;
      c.statement.reset();
      return SQLITE_OK;
    }
    c.row.clear();
    for (std::size_t i = 0; i < t.types.size(); ++i)
      c.row.push_back(ReadColumn(*c.statement, static_cast<int>(i) + 1, t.types[i].type));
    if (!t.server.key.empty())
      c.rowid = RowidOf(t, c.row);
    else
      ++c.rowid;
    return SQLITE_OK;
  } catch (const Error& e) {
    c.eof = true;
    c.statement.reset();
    return FailOnServer(cursor->pVtab, e);
  }
}

// One condition of a scan for the server: its SQL and the text bound to it; nothing when the
// value is one that the server would not compare as SQLite does, so that SQLite alone judges it.
struct Condition {
  std::string sql;
  std::optional<std::string> text;
};

std::optional<Condition> ConditionOf(const Table& t, std::size_t column, char op, sqlite3_value* argument) {
  const int type = t.types[column].type;
  const Value raw = StoredValue(argument, 0);
  if (raw.IsNull())
    return std::nullopt;
  std::string sql = QuoteIdentifier(t.server.columns[column].name);
  switch (op) {
    case kLess:
      sql += " < ";
      break;
    case kLessEqual:
      sql += " <= ";
      break;
    case kGreater:
      sql += " > ";
      break;
    case kGreaterEqual:
      sql += " >= ";
      break;
    default:
      sql += " = ";
      break;
  }
  if (type == dbBoolean) {
    const auto n = ToNumber(raw);
    if (!n)
      return std::nullopt;
    return Condition{sql + ParameterFor(t.server.columns[column]), *n != 0 ? "1" : "0"};
  }
  if (type == dbDate) {
    // A date compares with a date text; with a number SQLite compares by storage class instead.
    if (raw.GetKind() != Value::Kind::kText)
      return std::nullopt;
    const auto serial = ParseDate(raw.AsText());
    if (!serial)
      return std::nullopt;
    return Condition{sql + "CAST(? AS TIMESTAMP)", StoredDateText(*serial)};
  }
  const auto n = ToNumber(raw);
  if (!n || (type == dbCurrency && std::fabs(*n) >= kLargestUnitAmount))
    return std::nullopt;
  // Compared as a double, so that no rounding to the column's type drops a row SQLite keeps.
  return Condition{sql + "CAST(? AS DOUBLE PRECISION)", ParameterText(Value(*n), dbDouble)};
}

// The columns of a scan that reads those of `used` (SQLite's mask: bit i for column i, the last
// bit for every column from 63 on) and the key, which numbers the rows; the others come back as
// Null without crossing the network (a DELETE reads only the key).
std::string SelectList(const Table& t, uint64_t used) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < t.server.columns.size(); ++i) {
    const bool read = (used & (uint64_t{1} << std::min<std::size_t>(i, 63))) != 0 ||
                      std::find(t.server.key.begin(), t.server.key.end(), i) != t.server.key.end();
    sql += (i > 0 ? ", " : "") + (read ? QuoteIdentifier(t.server.columns[i].name) : std::string("NULL"));
  }
  return sql + " FROM " + ServerName(t.server);
}

// The conditions that find the row of `key` on the server, and their texts.
std::string KeyCondition(const Table& t, const std::vector<Value>& key,
                         std::vector<std::optional<std::string>>& texts) {
  std::string sql;
  for (std::size_t k = 0; k < t.server.key.size(); ++k) {
    const std::size_t column = t.server.key[k];
    sql += (k > 0 ? " AND " : "") + QuoteIdentifier(t.server.columns[column].name) + " = " +
           ParameterFor(t.server.columns[column]);
    texts.push_back(ParameterText(key[k], t.types[column].type));
  }
  return sql;
}

int Filter(sqlite3_vtab_cursor* cursor, int, const char* plan, int argc, sqlite3_value** argv) {
  Cursor& c = Of(cursor);
  Table& t = Of(cursor->pVtab);
  c.statement.reset();
  c.eof = false;
  c.rowid = 0;
  try {
    std::string where;
    std::vector<std::optional<std::string>> texts;
    const char* p = plan != nullptr ? plan : "";
    char* after_mask = nullptr;
    const uint64_t used = std::strtoull(p, &after_mask, 10);
    p = *after_mask == '|' ? after_mask + 1 : after_mask;
    for (int i = 0; i < argc && *p != '\0'; ++i) {
      char* end = nullptr;
      const long column = std::strtol(p, &end, 10);
      const char op = end[1];
      p = end + 3;
      std::string sql;
      if (column < 0) {
        const auto key = KeyOf(t, sqlite3_value_int64(argv[i]));
        if (!key) {
          c.eof = true;  // no row ever had that rowid
          return SQLITE_OK;
        }
        sql = KeyCondition(t, *key, texts);
      } else if (const auto condition = ConditionOf(t, static_cast<std::size_t>(column), op, argv[i])) {
        sql = condition->sql;
        texts.push_back(condition->text);
      } else {
        continue;
      }
      where += (where.empty() ? " WHERE " : " AND ") + sql;
    }
    t.connection->Revive();
    c.statement = std::make_unique<OdbcStatement>(*t.connection, SelectList(t, used) + where);
    for (std::size_t i = 0; i < texts.size(); ++i)
      c.statement->Bind(static_cast<int>(i) + 1, texts[i]);
    c.statement->Execute();
  } catch (const Error& e) {
    c.eof = true;
    c.statement.reset();
    return FailOnServer(cursor->pVtab, e);
  }
  return Next(cursor);
}

int Eof(sqlite3_vtab_cursor* cursor) {
  return Of(cursor).eof ? 1 : 0;
}

int Column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
  SetResult(context, Of(cursor).row[static_cast<std::size_t>(column)]);
  return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
  *rowid = Of(cursor).rowid;
  return SQLITE_OK;
}

// The SQLite code and message for a row that the server refused for breaking a key or rule,
// named as SQLite names them so that the engine reports them as for its own tables.
int Refused(sqlite3_vtab* vtab, const Table& t, const std::string& state) {
  if (state == "23505") {
    std::string fields;
    for (const std::size_t k : t.server.key)
      fields += (fields.empty() ? "" : ", ") + t.server.columns[k].name;
    return Fail(vtab, "UNIQUE constraint failed: " + t.link + "." + fields, SQLITE_CONSTRAINT_PRIMARYKEY);
  }
  return Fail(vtab, "Riadok tabuľky '" + t.link + "' porušuje pravidlo servera (" + state + ").",
              SQLITE_CONSTRAINT);
}

constexpr const char* kUndoRow = "ROLLBACK TO SAVEPOINT halv_row; RELEASE SAVEPOINT halv_row";

// Runs one row's write on its own server savepoint: a refused row is undone alone, and the
// transaction goes on (PostgreSQL would otherwise give up all of it). The savepoint, the write
// and the release go to the server as one text, so that a row costs one exchange with it: a
// failing write ends the text there, and the savepoint is still open to be undone. Answers the
// SQLSTATE of a broken key or rule, "" when the row is written.
std::string WriteOnSavepoint(OdbcConnection& c, const std::string& sql,
                             const std::vector<std::optional<std::string>>& texts) {
  const bool savepoint = c.InTransaction();
  std::string state;
  try {
    OdbcStatement& s =
        c.Prepared(savepoint ? "SAVEPOINT halv_row; " + sql + "; RELEASE SAVEPOINT halv_row" : sql, sql);
    for (std::size_t i = 0; i < texts.size(); ++i)
      s.Bind(static_cast<int>(i) + 1, texts[i]);
    state = s.ExecuteState();
  } catch (const Error&) {
    // The row's own failure is the one to report: when the connection is lost, undoing the
    // row fails as well, and the server has dropped the whole transaction anyway.
    if (savepoint) {
      try {
        c.Exec(kUndoRow);
      } catch (const Error&) {
      }
    }
    throw;
  }
  if (!state.empty() && savepoint)
    c.Exec(kUndoRow);
  return state;
}

int WriteRow(sqlite3_vtab* vtab, Table& t, const std::string& sql,
             const std::vector<std::optional<std::string>>& texts) {
  const std::string state = WriteOnSavepoint(*t.connection, sql, texts);
  return state.empty() ? SQLITE_OK : Refused(vtab, t, state);
}

// Whether the insert of a row may wait to go to the server with the next ones: in a statement
// that leaves out the rows that break a key or rule (Sources::DeferInserts), on a server that
// leaves out such rows of a statement of many. The row's answer is then known only as it is
// sent: the statement answers for the rows the server left out (Sources::FinishStatement).
bool MayHoldInsert(const Table& t) {
  return t.sources->DefersInserts() && t.connection->IsPostgreSql() && t.connection->InTransaction();
}

constexpr const char* kUndoBatch = "ROLLBACK TO SAVEPOINT halv_batch; RELEASE SAVEPOINT halv_batch";

// The values of column `column` of rows of `width` values, one row after another, as the text of
// a server array: each element quoted, with '"' and '\\' escaped, and Null unquoted. The server
// reads an array at a fraction of the cost of as many values to parse and plan.
std::string ArrayText(const std::vector<std::optional<std::string>>& texts, std::size_t width,
                      std::size_t column) {
  std::string out = "{";
  for (std::size_t i = column; i < texts.size(); i += width) {
    if (i >= width)
      out += ',';
    const std::optional<std::string>& text = texts[i];
    if (!text) {
      out += "NULL";
      continue;
    }
    out += '"';
    for (const char ch : *text) {
      if (ch == '"' || ch == '\\')
        out += '\\';
      out += ch;
    }
    out += '"';
  }
  return out + "}";
}

// The server SQL of a parameter that is an array of values of the column.
std::string ArrayParameterFor(const ServerColumn& column) {
  return "CAST(? AS " + column.type_name + "[])";
}

// Sends the held rows as one statement, on a savepoint of its own; answers how many the server
// left out. The rows go as one array of each column's values. The server leaves out alone
// the rows that break a key; when a row breaks another rule, it refuses the whole statement,
// and the rows go again one by one, each refused row left out alone.
long SendInserts(OdbcConnection& c, const HeldInserts& held) {
  const std::size_t width = held.columns.size();
  const std::size_t rows = held.texts.size() / width;
  const std::string one = "INSERT INTO " + held.table + " (" + held.names + ") VALUES (" + held.marks + ")";
  const std::string sql = "INSERT INTO " + held.table + " (" + held.names + ") SELECT * FROM unnest(" +
                          held.arrays + ") ON CONFLICT DO NOTHING";
  c.Exec("SAVEPOINT halv_batch");
  std::string state;
  long inserted = 0;
  try {
    OdbcStatement s(c, sql, one);
    for (std::size_t column = 0; column < width; ++column)
      s.Bind(static_cast<int>(column) + 1, ArrayText(held.texts, width, column));
    state = s.ExecuteState();
    if (state.empty())
      inserted = s.RowCount();
  } catch (const Error&) {
    try {
      c.Exec(kUndoBatch);
    } catch (const Error&) {
      // the connection is lost: the failure to report is the statement's
    }
    throw;
  }
  if (state.empty()) {
    c.Exec("RELEASE SAVEPOINT halv_batch");
    return static_cast<long>(rows) - inserted;
  }
  c.Exec(kUndoBatch);
  long left_out = 0;
  for (std::size_t row = 0; row < rows; ++row) {
    const auto first = held.texts.begin() + static_cast<std::ptrdiff_t>(row * width);
    const std::vector<std::optional<std::string>> texts(first, first + static_cast<std::ptrdiff_t>(width));
    if (!WriteOnSavepoint(c, one, texts).empty())
      ++left_out;
  }
  return left_out;
}

// The columns of an insert of the table, quoted, and their parameters.
std::pair<std::string, std::string> InsertColumns(const Table& t, const std::vector<std::size_t>& columns) {
  std::string names, marks;
  for (const std::size_t i : columns) {
    names += (names.empty() ? "" : ", ") + QuoteIdentifier(t.server.columns[i].name);
    marks += (marks.empty() ? "" : ", ") + ParameterFor(t.server.columns[i]);
  }
  return {names, marks};
}

// Adds the row (the values of `columns`) to those the connection holds for the table; a full
// batch goes to the server at once, as this row's write.
void HoldInsert(Table& t, const std::vector<std::size_t>& columns,
                std::vector<std::optional<std::string>> texts) {
  OdbcConnection& c = *t.connection;
  if (!t.held_inserts || c.HeldBy() != t.held_inserts.get() || t.held_inserts->columns != columns) {
    c.SendHeld();  // another table's, or rows of other columns
    t.held_inserts = std::make_shared<HeldInserts>();
    HeldInserts& held = *t.held_inserts;
    held.table = ServerName(t.server);
    held.link = t.link;
    held.columns = columns;
    std::tie(held.names, held.marks) = InsertColumns(t, columns);
    for (const std::size_t i : columns)
      held.arrays +=
          (held.arrays.empty() ? "CAST(? AS " : ", CAST(? AS ") + t.server.columns[i].type_name + "[])";
    // Sent before another statement runs on the connection, as the statement's savepoint is
    // released or as its transaction commits; a failure there is the statement's.
    c.Hold(t.held_inserts.get(), [held = t.held_inserts, sources = t.sources](OdbcConnection& on) {
      try {
        sources->LeftOut(SendInserts(on, *held));
      } catch (const Error& e) {
        sources->SendFailed(Error(e.Number(), "Pripojená tabuľka '" + held->link + "': " + e.Description()));
        throw;
      }
    });
  }
  HeldInserts& held = *t.held_inserts;
  held.texts.insert(held.texts.end(), std::make_move_iterator(texts.begin()),
                    std::make_move_iterator(texts.end()));
  if (held.texts.size() >= kHeldInserts * columns.size()) {
    const std::shared_ptr<HeldInserts> full = std::move(t.held_inserts);
    c.DropHeld();
    t.sources->LeftOut(SendInserts(c, *full));
  }
}

// Whether the delete of a row may wait to go to the server with the next ones, as one statement
// instead of one exchange per row: in a statement that is a transaction of its own, whose commit
// sends them, or in a statement of several rows inside the caller's transaction (SQLite has set
// the statement's savepoint), whose release sends them. The server refuses no such row, as no
// foreign key refers to the table, so the row's answer is known at once; a failure of the
// server itself, met as they are sent, fails the statement in the one case and the caller's
// commit in the other.
bool MayHoldDelete(const Table& t) {
  OdbcConnection& c = *t.connection;
  return !t.server.referenced && c.InTransaction() &&
         (sqlite3_get_autocommit(t.db) != 0 || !c.Savepoints().empty());
}

void SendDeletes(OdbcConnection& c, const HeldDeletes& held) {
  const std::size_t width = held.columns.size();
  std::string one, sql = "DELETE FROM " + held.table + " WHERE ";
  for (std::size_t k = 0; k < width; ++k)
    one += (k > 0 ? " AND " : "") + held.columns[k] + " = " + held.markers[k];
  if (width == 1) {
    OdbcStatement s(c, sql + held.columns.front() + " = ANY(" + held.array + ")",
                    "DELETE FROM " + held.table + " WHERE " + one);
    s.Bind(1, ArrayText(held.keys, 1, 0));
    s.Execute();
    return;
  }
  for (std::size_t row = 0; row * width < held.keys.size(); ++row)
    sql += (row > 0 ? " OR (" : "(") + one + ")";
  OdbcStatement s(c, sql, "DELETE FROM " + held.table + " WHERE " + one);
  for (std::size_t i = 0; i < held.keys.size(); ++i)
    s.Bind(static_cast<int>(i) + 1, held.keys[i]);
  s.Execute();
}

// Adds the delete of the row of `key` to those the connection holds for the table; a full batch
// goes to the server at once, as this row's write.
void HoldDelete(Table& t, const std::vector<Value>& key) {
  OdbcConnection& c = *t.connection;
  if (!t.held || c.HeldBy() != t.held.get()) {
    c.SendHeld();  // another table's
    t.held = std::make_shared<HeldDeletes>();
    t.held->table = ServerName(t.server);
    for (const std::size_t column : t.server.key) {
      t.held->columns.push_back(QuoteIdentifier(t.server.columns[column].name));
      t.held->markers.push_back(ParameterFor(t.server.columns[column]));
    }
    t.held->array = ArrayParameterFor(t.server.columns[t.server.key.front()]);
    c.Hold(t.held.get(), [held = t.held](OdbcConnection& on) { SendDeletes(on, *held); });
  }
  for (std::size_t k = 0; k < key.size(); ++k)
    t.held->keys.push_back(ParameterText(key[k], t.types[t.server.key[k]].type));
  if (t.held->keys.size() >= kHeldDeletes * key.size()) {
    const std::shared_ptr<HeldDeletes> full = std::move(t.held);
    c.DropHeld();
    SendDeletes(c, *full);
  }
}

int Update(sqlite3_vtab* vtab, int argc, sqlite3_value** argv, sqlite3_int64* rowid) {
  Table& t = Of(vtab);
  try {
    if (t.server.key.empty())
      return Fail(vtab,
                  ReadOnlyRecordset(t.link).what() + std::string(" Tabuľka servera nemá primárny kľúč."),
                  SQLITE_ERROR);
    std::optional<std::vector<Value>> old_key;
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) {
      old_key = KeyOf(t, sqlite3_value_int64(argv[0]));
      if (!old_key)
        return SQLITE_OK;  // a row that was never read: nothing to change
    }
    std::vector<std::optional<std::string>> texts;
    if (argc == 1 && MayHoldDelete(t)) {
      HoldDelete(t, *old_key);
      return SQLITE_OK;
    }
    if (argc == 1) {
      const std::string sql =
          "DELETE FROM " + ServerName(t.server) + " WHERE " + KeyCondition(t, *old_key, texts);
      return WriteRow(vtab, t, sql, texts);
    }
    // The new row as Jet values of the columns' types; a value that does not convert is this
    // row's failure, as Jet's conversion failure is.
    std::vector<Value> row;
    for (std::size_t i = 0; i < t.types.size(); ++i) {
      const ServerColumn& c = t.server.columns[i];
      try {
        row.push_back(ConvertForField(
            StoredValue(argv[i + 2], t.types[i].type),
            FieldTarget{t.link, c.name, t.types[i].type, t.types[i].type == dbText ? t.types[i].size : 0}));
      } catch (const Error& e) {
        return Fail(vtab, e.what(), SQLITE_CONSTRAINT);
      }
      if (row.back().IsNull() && c.required && !c.identity)
        return Fail(vtab, "NOT NULL constraint failed: " + t.link + "." + c.name, SQLITE_CONSTRAINT_NOTNULL);
    }
    std::string sql;
    if (!old_key) {
      // A counter left Null is the server's to number.
      std::vector<std::size_t> columns;
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i].IsNull() && t.server.columns[i].identity)
          continue;
        columns.push_back(i);
        texts.push_back(ParameterText(row[i], t.types[i].type));
      }
      if (MayHoldInsert(t)) {
        HoldInsert(t, columns, std::move(texts));
      } else {
        const auto [names, marks] = InsertColumns(t, columns);
        sql = "INSERT INTO " + ServerName(t.server) + " (" + names + ") VALUES (" + marks + ")";
      }
    } else {
      std::string assignments;
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (t.server.columns[i].identity)
          continue;
        assignments += (assignments.empty() ? "" : ", ") + QuoteIdentifier(t.server.columns[i].name) + " = " +
                       ParameterFor(t.server.columns[i]);
        texts.push_back(ParameterText(row[i], t.types[i].type));
      }
      sql = "UPDATE " + ServerName(t.server) + " SET " + assignments + " WHERE " +
            KeyCondition(t, *old_key, texts);
    }
    if (const int rc = sql.empty() ? SQLITE_OK : WriteRow(vtab, t, sql, texts); rc != SQLITE_OK)
      return rc;
    bool whole_key = true;
    for (const std::size_t k : t.server.key)
      whole_key = whole_key && !row[k].IsNull();
    if (whole_key) {
      const sqlite3_int64 id = RowidOf(t, row);
      if (!old_key)
        *rowid = id;
    } else if (!old_key) {
      *rowid = t.next_rowid++;  // numbered by the server: found again by its key when read
    }
    return SQLITE_OK;
  } catch (const Error& e) {
    return FailOnServer(vtab, e);
  }
}

int Begin(sqlite3_vtab* vtab) {
  try {
    Of(vtab).connection->Begin();
    return SQLITE_OK;
  } catch (const Error& e) {
    return FailOnServer(vtab, e);
  }
}

// The server commits as SQLite syncs, so that a commit the server refuses fails SQLite's too,
// and both stay as they were.
int Sync(sqlite3_vtab* vtab) {
  try {
    Of(vtab).connection->Commit();
    return SQLITE_OK;
  } catch (const Error& e) {
    return FailOnServer(vtab, e);
  }
}

int Commit(sqlite3_vtab* vtab) {
  return Sync(vtab);
}

int Rollback(sqlite3_vtab* vtab) {
  Of(vtab).connection->Rollback();
  return SQLITE_OK;
}

std::string SavepointName(int n) {
  return "halv_" + std::to_string(n);
}

int Savepoint(sqlite3_vtab* vtab, int n) {
  OdbcConnection& c = *Of(vtab).connection;
  try {
    if (c.InTransaction() && c.Savepoints().insert(n).second)
      c.Exec("SAVEPOINT " + SavepointName(n));
    return SQLITE_OK;
  } catch (const Error& e) {
    c.Savepoints().erase(n);
    return FailOnServer(vtab, e);
  }
}

int Release(sqlite3_vtab* vtab, int n) {
  OdbcConnection& c = *Of(vtab).connection;
  const auto first = c.Savepoints().lower_bound(n);
  if (first == c.Savepoints().end())
    return SQLITE_OK;
  const int oldest = *first;
  c.Savepoints().erase(first, c.Savepoints().end());
  try {
    // The statement ends: what it held goes now. SQLite would answer a failed release by
    // ending its whole transaction and running the next statements each on its own; instead
    // the statement's server work is undone, the commit fails (see SendHeld), and the statement
    // reports the failure as it ends (Sources::FinishStatement). On a lost connection the undo
    // fails too, and the server has given up the transaction anyway.
    try {
      c.SendHeld();
    } catch (const Error&) {
      try {
        c.Exec("ROLLBACK TO SAVEPOINT " + SavepointName(oldest) + "; RELEASE SAVEPOINT " +
               SavepointName(oldest));
      } catch (const Error&) {
      }
      return SQLITE_OK;
    }
    c.Exec("RELEASE SAVEPOINT " + SavepointName(oldest));
    return SQLITE_OK;
  } catch (const Error& e) {
    return FailOnServer(vtab, e);
  }
}

int RollbackTo(sqlite3_vtab* vtab, int n) {
  OdbcConnection& c = *Of(vtab).connection;
  // Whatever is held came after every open savepoint: a savepoint sends it before it is set.
  c.DropHeld();
  if (c.Savepoints().count(n) == 0)
    return SQLITE_OK;
  c.Savepoints().erase(c.Savepoints().upper_bound(n), c.Savepoints().end());
  try {
    c.Exec("ROLLBACK TO SAVEPOINT " + SavepointName(n));
    return SQLITE_OK;
  } catch (const Error& e) {
    return FailOnServer(vtab, e);
  }
}

sqlite3_module MakeModule() {
  sqlite3_module m{};
  m.iVersion = 2;
  m.xCreate = Connect;
  m.xConnect = Connect;
  m.xBestIndex = BestIndex;
  m.xDisconnect = Disconnect;
  m.xDestroy = Disconnect;
  m.xOpen = Open;
  m.xClose = Close;
  m.xFilter = Filter;
  m.xNext = Next;
  m.xEof = Eof;
  m.xColumn = Column;
  m.xRowid = Rowid;
  m.xUpdate = Update;
  m.xBegin = Begin;
  m.xSync = Sync;
  m.xCommit = Commit;
  m.xRollback = Rollback;
  m.xSavepoint = Savepoint;
  m.xRelease = Release;
  m.xRollbackTo = RollbackTo;
  return m;
}

const sqlite3_module kModule = MakeModule();

}  // namespace

void RegisterModule(sqlite3* db, Sources* sources) {
  sqlite3_create_module_v2(db, "halv_odbc", &kModule, sources, nullptr);
}

}  // namespace halv::dao::odbc
