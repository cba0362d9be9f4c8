/*
 * Cuts SQL text into tokens in one pass from left to right and quotes names and texts for SQL
 * written by the program. Lex chooses a token's kind by its first character, with the dialect
 * deciding what a double quote, a # and a NUL mean. Each branch moves the index past what it took,
 * and quoted forms leave that to ReadQuoted. Token::Is then matches keywords on the result.
 */
#include "dao/sql_lexer.h"

#include "dao/errors.h"

namespace halv::dao {
namespace {

bool IsWordChar(char c) {
  // Bytes from 0x80 up count as letters, so a UTF-8 name such as "Dĺžka" stays one word.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The text between `quote` and its closing `close`, a doubled closing character standing for one.
std::size_t ReadQuoted(std::string_view sql, std::size_t i, char close, std::string& out) {
  for (std::size_t j = i + 1; j < sql.size(); ++j) {
    if (sql[j] == close) {
      // Inside '...' the text it''s gives it's. A ] has no doubled form here: the first one ends
      // the name. The result is the index just past the closing character.
      if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
        out += close;
        ++j;
        continue;
      }
      return j + 1;
    }
    out += sql[j];
  }
  throw SyntaxError(sql, sql.substr(i, 20));
}

}  // namespace

bool Token::Is(std::string_view keyword) const {
  // Only bare words match, so a quoted [Select] is never taken for the keyword.
  if (kind != Kind::kWord || text.size() != keyword.size())
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char a = text[i], b = keyword[i];
    if (a >= 'a' && a <= 'z')
      a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z')
      b = static_cast<char>(b - 'a' + 'A');
    if (a != b)
      return false;
  }
  return true;
}

std::vector<Token> Lex(std::string_view sql, Dialect dialect) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // SQLite reads SQL text only up to a NUL: the statement would run without what follows.
    if (c == '\0' && dialect == Dialect::kJet)
      throw SyntaxError(sql, sql.substr(i, 20));
    Token t;
    t.offset = i;
    // This test must precede the one for strings, which also accepts a double quote: SQLite's "x"
    // is caught here as a name and Jet's falls through.
    if (c == '[' || c == '`' || (c == '"' && dialect == Dialect::kSqlite)) {
      t.kind = Token::Kind::kName;
      i = ReadQuoted(sql, i, c == '[' ? ']' : c, t.text);
    } else if (c == '\'' || c == '"') {
      t.kind = Token::Kind::kString;
      i = ReadQuoted(sql, i, c, t.text);
    } else if (c == '#' && dialect == Dialect::kJet) {
      const auto close = sql.find('#', i + 1);
      if (close == std::string_view::npos)
        throw SyntaxError(sql, sql.substr(i, 20));
      t.kind = Token::Kind::kDate;
      t.text = std::string(sql.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (IsDigit(c) || (c == '.' && i + 1 < sql.size() && IsDigit(sql[i + 1]))) {
      t.kind = Token::Kind::kNumber;
      std::size_t j = i;
      while (j < sql.size() && (IsDigit(sql[j]) || sql[j] == '.'))
        ++j;
      if (j < sql.size() && (sql[j] == 'e' || sql[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < sql.size() && (sql[k] == '+' || sql[k] == '-'))
          ++k;
        // The exponent is taken only if a digit follows: 1e+5 is one number, while 1e+ gives the
        // number 1, the word e and the symbol +.
        if (k < sql.size() && IsDigit(sql[k])) {
          j = k;
          while (j < sql.size() && IsDigit(sql[j]))
            ++j;
        }
      }
      t.text = std::string(sql.substr(i, j - i));
      i = j;
    } else if (IsWordChar(c)) {
      t.kind = Token::Kind::kWord;
      std::size_t j = i;
      while (j < sql.size() && IsWordChar(sql[j]))
        ++j;
      t.text = std::string(sql.substr(i, j - i));
      i = j;
    } else if (c == '?') {
      t.kind = Token::Kind::kParameter;
      t.text = "?";
      ++i;
    } else {
      t.kind = Token::Kind::kSymbol;
      static const char* kPairs[] = {"<=", ">=", "<>", "!=", "||", "=="};
      t.text = std::string(1, c);
      // At the last character substr yields a single character, which equals no pair, so the
      // one-character symbol stands.
      for (const char* p : kPairs) {
        if (sql.substr(i, 2) == p)
          t.text = p;
      }
      i += t.text.size();
    }
    tokens.push_back(std::move(t));
  }
  Token end;
  end.offset = sql.size();
  tokens.push_back(end);
  return tokens;
}

std::string QuoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    // A quote inside is doubled: a"b becomes "a""b".
    if (c == '"')
      out += '"';
    out += c;
  }
  return out + "\"";
}

std::string QuoteText(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += '\'';
    out += c;
  }
  return out + "'";
}

}  // namespace halv::dao
