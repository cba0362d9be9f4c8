#pragma once

// Splits SQL text into tokens. Jet and SQLite quote differently: in Jet "x" is a text literal
// and [x] a name; in SQLite (the schema texts of the file) "x" is a name.

#include <string>
#include <string_view>
#include <vector>

namespace halv::dao {

struct Token {
  enum class Kind { kWord, kName, kString, kNumber, kDate, kParameter, kSymbol, kEnd } kind = Kind::kEnd;
  std::string text;  // words and symbols as written; names and strings without quotes; dates inside #
  std::size_t offset = 0;

  // A word equal to `keyword` regardless of ASCII case.
  bool Is(std::string_view keyword) const;
  bool IsSymbol(std::string_view symbol) const { return kind == Kind::kSymbol && text == symbol; }
};

enum class Dialect { kJet, kSqlite };

// The tokens of `sql`, ending with a kEnd token. Throws a syntax error for an open quote and,
// in Jet, for a NUL outside quotes.
std::vector<Token> Lex(std::string_view sql, Dialect dialect);

// `name` as a quoted SQLite identifier.
std::string QuoteName(std::string_view name);
// `text` as an SQLite text literal (for the schema texts, which cannot take parameters).
std::string QuoteText(std::string_view text);

}  // namespace halv::dao
