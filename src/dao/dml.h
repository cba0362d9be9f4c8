#pragma once

// Jet's SELECT, INSERT, UPDATE and DELETE in SQLite's words. Texts and dates written in the
// statement become bound parameters, like the caller's own "?" values, so no value ever becomes
// SQL text. [names] are quoted, True and False are -1 and 0, "&" joins texts, "DELETE * FROM"
// loses its "*", every table is named with its schema ("main" or the file a link leads to), so
// that no name of one file ever finds a table of another, "INSERT INTO t
// SELECT * FROM u" matches columns by name, and "UPDATE a INNER JOIN b ON ... SET ..." becomes
// SQLite's UPDATE ... FROM. Internal to the engine.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dao/sql_lexer.h"
#include "dao/value.h"

namespace halv::dao {

// Where a table's rows are: the schema of the file that holds them and the table's name there.
struct TableLocation {
  std::string schema;
  std::string table;
};

// What the translation asks of the database the statement runs in.
class TableResolver {
 public:
  virtual ~TableResolver() = default;
  // The table that a name in a statement means, found as Jet finds names (every letter's case
  // aside): a table of the main file, or where a link leads; nothing for a name that is neither.
  // `written` when the statement writes that table. Throws when the link cannot be reached, or
  // is written and reaches its file for reading only.
  virtual std::optional<TableLocation> Table(std::string_view name, bool written) = 0;
  // The column names of a table or link in their order; nothing for a name that is neither.
  virtual std::optional<std::vector<std::string>> Columns(std::string_view name) = 0;
};

struct TranslatedSql {
  enum class Kind { kSelect, kInsert, kUpdate, kDelete, kExpression } kind = Kind::kSelect;
  std::string sql;
  std::vector<Value> parameters;
  std::string table;         // the table an action statement writes
  bool whole_table = false;  // a DELETE of every row: no WHERE
  // An INSERT ... SELECT in two parts, for writing its rows one by one: the INSERT up to its
  // SELECT (with the parameters before it) and the SELECT.
  std::string insert_head;
  std::size_t head_parameters = 0;
  std::string insert_select;
  // An UPDATE or DELETE for changing its rows one by one: the SELECT of the rowids of the rows
  // it changes (with the parameters from head_parameters on), and the statement that changes
  // the row of one rowid (with the first row_parameters parameters, then the rowid).
  std::string rows_select;
  std::string row_change;
  std::size_t row_parameters = 0;
  std::vector<std::string> assigned;  // the columns an UPDATE sets, as it names them
};

struct TranslateOptions {
  TableResolver* tables = nullptr;  // none: every name is a table of the main file, as written
  // Rows of an INSERT or UPDATE that break a key or a rule are left out instead of failing the
  // statement (Execute without dbFailOnError).
  bool skip_failing_rows = false;
};

// Throws for a statement that is none of the four, and for anything after its ";".
TranslatedSql TranslateStatement(const std::vector<Token>& tokens, std::string_view sql,
                                 const std::vector<Value>& parameters, const TranslateOptions& options = {});
// A Jet expression alone (the criteria of FindFirst).
TranslatedSql TranslateExpression(std::string_view expression);

}  // namespace halv::dao
