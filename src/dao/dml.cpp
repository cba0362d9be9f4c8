#include "dao/dml.h"

#include "dao/convert.h"
#include "dao/errors.h"

namespace halv::dao {
namespace {

void Emit(const std::vector<Token>& tokens, std::size_t from, std::string_view sql,
          const std::vector<Value>& user, TranslatedSql& out) {
  std::size_t next_user = 0;
  for (std::size_t i = from; i < tokens.size() && tokens[i].kind != Token::Kind::kEnd; ++i) {
    const Token& t = tokens[i];
    std::string piece;
    switch (t.kind) {
      case Token::Kind::kWord:
        if (t.Is("TRUE")) {
          piece = "-1";
        } else if (t.Is("FALSE")) {
          piece = "0";
        } else {
          piece = t.text;
        }
        break;
      case Token::Kind::kName:
        piece = QuoteName(t.text);
        break;
      case Token::Kind::kString:
        piece = "?";
        out.parameters.emplace_back(t.text);
        break;
      case Token::Kind::kDate: {
        const auto serial = ParseDate(t.text);
        if (!serial)
          throw SyntaxError(sql, "#" + t.text + "#");
        piece = "?";
        out.parameters.emplace_back(DateTime{*serial});
        break;
      }
      case Token::Kind::kParameter:
        if (next_user >= user.size()) {
          throw InvalidOperation("príkaz SQL '" + std::string(sql) +
                                 "' má viac parametrov, ako bolo zadaných");
        }
        piece = "?";
        out.parameters.push_back(user[next_user++]);
        break;
      case Token::Kind::kSymbol:
        piece = t.IsSymbol("&") ? "||" : t.IsSymbol("!") ? "." : t.text;
        break;
      default:
        piece = t.text;
        break;
    }
    if (!out.sql.empty())
      out.sql += ' ';
    out.sql += piece;
  }
}

const Token& At(const std::vector<Token>& tokens, std::size_t i) {
  return tokens[std::min(i, tokens.size() - 1)];
}

}  // namespace

TranslatedSql TranslateStatement(const std::vector<Token>& tokens, std::string_view sql,
                                 const std::vector<Value>& parameters) {
  TranslatedSql out;
  const Token& first = tokens.front();
  std::size_t from = 0;
  if (first.Is("SELECT") || first.IsSymbol("(")) {
    out.kind = TranslatedSql::Kind::kSelect;
  } else if (first.Is("INSERT")) {
    out.kind = TranslatedSql::Kind::kInsert;
    if (At(tokens, 1).Is("INTO"))
      out.table = At(tokens, 2).text;
  } else if (first.Is("UPDATE")) {
    out.kind = TranslatedSql::Kind::kUpdate;
    out.table = At(tokens, 1).text;
  } else if (first.Is("DELETE")) {
    out.kind = TranslatedSql::Kind::kDelete;
    // "DELETE * FROM t" and "DELETE t.* FROM t": SQLite deletes from one table and names no columns.
    std::size_t i = 1;
    while (At(tokens, i).kind != Token::Kind::kEnd && !At(tokens, i).Is("FROM"))
      ++i;
    if (!At(tokens, i).Is("FROM"))
      throw SyntaxError(sql, "DELETE");
    out.table = At(tokens, i + 1).text;
    out.sql = "DELETE";
    from = i;
  } else {
    throw InvalidStatement(sql);
  }
  Emit(tokens, from, sql, parameters, out);
  return out;
}

TranslatedSql TranslateExpression(std::string_view expression) {
  TranslatedSql out;
  out.kind = TranslatedSql::Kind::kExpression;
  Emit(Lex(expression, Dialect::kJet), 0, expression, {}, out);
  return out;
}

}  // namespace halv::dao
