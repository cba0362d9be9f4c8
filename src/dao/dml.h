#pragma once

// Jet's SELECT, INSERT, UPDATE and DELETE in SQLite's words. Texts and dates written in the
// statement become bound parameters, like the caller's own "?" values, so no value ever becomes
// SQL text. [names] are quoted, True and False are -1 and 0, "&" joins texts, "DELETE * FROM"
// loses its "*". Internal to the engine.

#include <string>
#include <string_view>
#include <vector>

#include "dao/sql_lexer.h"
#include "dao/value.h"

namespace halv::dao {

struct TranslatedSql {
  enum class Kind { kSelect, kInsert, kUpdate, kDelete, kExpression } kind = Kind::kSelect;
  std::string sql;
  std::vector<Value> parameters;
  std::string table;  // the table an action statement writes
};

// Throws for a statement that is none of the four.
TranslatedSql TranslateStatement(const std::vector<Token>& tokens, std::string_view sql,
                                 const std::vector<Value>& parameters);
// A Jet expression alone (the criteria of FindFirst).
TranslatedSql TranslateExpression(std::string_view expression);

}  // namespace halv::dao
