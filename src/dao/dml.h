#pragma once

// Jet's SELECT, INSERT, UPDATE and DELETE in SQLite's words. Texts and dates written in the
// statement become bound parameters, like the caller's own "?" values, so no value ever becomes
// SQL text. [names] are quoted, True and False are -1 and 0, "&" joins texts, "DELETE * FROM"
// loses its "*", linked tables become the tables of the files they lead to, "INSERT INTO t
// SELECT * FROM u" matches columns by name, and "UPDATE a INNER JOIN b ON ... SET ..." becomes
// SQLite's UPDATE ... FROM. Internal to the engine.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dao/sql_lexer.h"
#include "dao/value.h"

namespace halv::dao {

// What the translation asks of the database the statement runs in.
class TableResolver {
 public:
  virtual ~TableResolver() = default;
  // A linked table in SQLite's words ("schema"."table"); nothing for a name that is no link.
  // Throws when the link cannot be reached.
  virtual std::optional<std::string> Linked(std::string_view name) = 0;
  // The column names of a table or link in their order; nothing for a name that is neither.
  virtual std::optional<std::vector<std::string>> Columns(std::string_view name) = 0;
};

struct TranslatedSql {
  enum class Kind { kSelect, kInsert, kUpdate, kDelete, kExpression } kind = Kind::kSelect;
  std::string sql;
  std::vector<Value> parameters;
  std::string table;  // the table an action statement writes
  // An INSERT ... SELECT in two parts, for writing its rows one by one: the INSERT up to its
  // SELECT (with the parameters before it) and the SELECT.
  std::string insert_head;
  std::size_t head_parameters = 0;
  std::string insert_select;
};

struct TranslateOptions {
  TableResolver* tables = nullptr;  // none: every name is a local table
  // Rows of an INSERT or UPDATE that break a key or a rule are left out instead of failing the
  // statement (Execute without dbFailOnError).
  bool skip_failing_rows = false;
};

// Throws for a statement that is none of the four.
TranslatedSql TranslateStatement(const std::vector<Token>& tokens, std::string_view sql,
                                 const std::vector<Value>& parameters, const TranslateOptions& options = {});
// A Jet expression alone (the criteria of FindFirst).
TranslatedSql TranslateExpression(std::string_view expression);

}  // namespace halv::dao
