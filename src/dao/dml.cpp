#include "dao/dml.h"

#include <algorithm>

#include "dao/convert.h"
#include "dao/errors.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

bool IsAny(const Token& t, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&t](const char* w) { return t.Is(w); });
}

// Words that start the next part of a statement, so none of them is a table's alias.
bool IsClauseWord(const Token& t) {
  return IsAny(t, {"WHERE", "INNER", "LEFT", "RIGHT", "OUTER", "JOIN", "ON", "ORDER", "GROUP", "HAVING",
                   "SET", "SELECT", "VALUES", "UNION", "LIMIT", "FROM", "DEFAULT", "IN"});
}

bool EndsTableList(const Token& t) {
  return t.kind == Token::Kind::kEnd || t.IsSymbol(")") || t.IsSymbol(";") ||
         IsAny(t, {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "ON", "SET", "VALUES", "SELECT", "LIMIT"});
}

bool IsNameToken(const Token& t) {
  return t.kind == Token::Kind::kName || (t.kind == Token::Kind::kWord && !t.Is("TRUE") && !t.Is("FALSE"));
}

bool IsAlias(const Token& t) {
  return t.Is("AS") || t.kind == Token::Kind::kName || (t.kind == Token::Kind::kWord && !IsClauseWord(t));
}

Token Make(Token::Kind kind, std::string text) {
  Token t;
  t.kind = kind;
  t.text = std::move(text);
  return t;
}

const Token& At(const std::vector<Token>& tokens, std::size_t i) {
  return tokens[std::min(i, tokens.size() - 1)];
}

// The position of the first token from `from` on, outside parentheses, that `stop` accepts.
template <typename Stop>
std::size_t Find(const std::vector<Token>& tokens, std::size_t from, Stop stop) {
  int depth = 0;
  for (std::size_t i = from; i < tokens.size(); ++i) {
    if (depth == 0 && stop(tokens[i]))
      return i;
    if (tokens[i].IsSymbol("("))
      ++depth;
    if (tokens[i].IsSymbol(")"))
      --depth;
  }
  return tokens.size() - 1;
}

class Emitter {
 public:
  Emitter(std::string_view sql, const std::vector<Value>& user, const TranslateOptions& options,
          TranslatedSql& out)
      : sql_(sql),
        user_(user),
        options_(options),
        out_(out),
        // The first table that a statement which writes names is the one it writes.
        target_pending_(out.kind == TranslatedSql::Kind::kInsert ||
                        out.kind == TranslatedSql::Kind::kUpdate ||
                        out.kind == TranslatedSql::Kind::kDelete) {}

  // Appends the SQLite text of tokens [from, to) to `text`.
  void Emit(const std::vector<Token>& tokens, std::size_t from, std::size_t to, std::string& text) {
    bool in_from = false;
    // Whether each enclosing parenthesis stands in a list of tables: a nested join continues
    // the list, a subquery's own FROM ends where its parenthesis does.
    std::vector<bool> enclosing;
    for (std::size_t i = from; i < to && tokens[i].kind != Token::Kind::kEnd; ++i) {
      const Token& t = tokens[i];
      if (t.Is("FROM")) {
        in_from = true;
      } else if (t.IsSymbol(")")) {
        in_from = !enclosing.empty() && enclosing.back();
        if (!enclosing.empty())
          enclosing.pop_back();
      } else if (EndsTableList(t)) {
        in_from = false;
      }
      std::string piece = Piece(t);
      if (IsNameToken(t) && i > 0 && IsTablePosition(tokens[i - 1], in_from) &&
          !At(tokens, i + 1).IsSymbol("."))
        piece = TableName(t.text, IsAlias(At(tokens, i + 1)));
      if (t.IsSymbol("("))
        enclosing.push_back(in_from);
      if (!text.empty())
        text += ' ';
      text += piece;
    }
  }

 private:
  static bool IsTablePosition(const Token& previous, bool in_from) {
    return IsAny(previous, {"FROM", "JOIN", "INTO", "UPDATE"}) ||
           ((previous.IsSymbol(",") || previous.IsSymbol("(")) && in_from);
  }

  // A table of the statement with its schema. SQLite would look a bare name up in every
  // attached file as well, comparing only ASCII letters without case: a table of the main file
  // spelt in other national case would miss it and find a linked file's table instead. A name
  // that is no table stays as written, in the main file, and fails there as a missing table.
  // Where the file spells the table otherwise, the statement's spelling names it, so that
  // "name.column" still means its columns.
  std::string TableName(const std::string& name, bool aliased) {
    const bool written = target_pending_;
    target_pending_ = false;
    std::optional<TableLocation> location;
    if (options_.tables != nullptr)
      location = options_.tables->Table(name, written);
    if (!location)
      location = TableLocation{"main", name};
    std::string sql = QuoteName(location->schema) + "." + QuoteName(location->table);
    if (!aliased && location->table != name)
      sql += " AS " + QuoteName(name);
    return sql;
  }

  std::string Piece(const Token& t) {
    switch (t.kind) {
      case Token::Kind::kWord:
        if (t.Is("TRUE"))
          return "-1";
        if (t.Is("FALSE"))
          return "0";
        return t.text;
      case Token::Kind::kName:
        return QuoteName(t.text);
      case Token::Kind::kString:
        out_.parameters.emplace_back(t.text);
        return "?";
      case Token::Kind::kDate: {
        const auto serial = ParseDate(t.text);
        if (!serial)
          throw SyntaxError(sql_, "#" + t.text + "#");
        out_.parameters.emplace_back(DateTime{*serial});
        return "?";
      }
      case Token::Kind::kParameter:
        if (next_user_ >= user_.size()) {
          throw InvalidOperation("príkaz SQL '" + std::string(sql_) +
                                 "' má viac parametrov, ako bolo zadaných");
        }
        out_.parameters.push_back(user_[next_user_++]);
        return "?";
      case Token::Kind::kSymbol:
        return t.IsSymbol("&") ? "||" : t.IsSymbol("!") ? "." : t.text;
      default:
        return t.text;
    }
  }

  std::string_view sql_;
  const std::vector<Value>& user_;
  const TranslateOptions& options_;
  TranslatedSql& out_;
  std::size_t next_user_ = 0;
  bool target_pending_;
};

// "INSERT INTO t SELECT * FROM u ..." (or "SELECT u.* ...") with the columns of u named, each
// into the column of t of the same name: Jet matches them by name, and the columns of t that u
// lacks get their defaults.
std::vector<Token> MatchColumnsByName(const std::vector<Token>& tokens, TableResolver& tables) {
  if (!At(tokens, 1).Is("INTO") || !IsNameToken(At(tokens, 2)) || !At(tokens, 3).Is("SELECT"))
    return tokens;
  std::size_t from = 0;
  std::vector<Token> qualifier;
  if (At(tokens, 4).IsSymbol("*")) {
    from = 5;
  } else if (IsNameToken(At(tokens, 4)) && At(tokens, 5).IsSymbol(".") && At(tokens, 6).IsSymbol("*")) {
    qualifier = {tokens[4], tokens[5]};
    from = 7;
  } else {
    return tokens;
  }
  if (!At(tokens, from).Is("FROM") || !IsNameToken(At(tokens, from + 1)))
    return tokens;
  const std::string& target = tokens[2].text;
  const auto target_columns = tables.Columns(target);
  const auto source_columns = tables.Columns(tokens[from + 1].text);
  if (!target_columns || !source_columns)
    return tokens;  // the statement then fails on the missing table
  const Token& after_source = tokens[Find(
      tokens, from + 2, [](const Token& t) { return EndsTableList(t) || t.IsSymbol(",") || t.Is("JOIN"); })];
  const bool one_table = !after_source.IsSymbol(",") && !after_source.Is("JOIN");
  if (one_table && *source_columns == *target_columns) {
    // The same columns in the same order: "SELECT *" as it stands lets SQLite copy the stored
    // rows without reading their values.
    std::vector<Token> out(tokens.begin(), tokens.begin() + 4);
    out.push_back(Make(Token::Kind::kSymbol, "*"));
    out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.end());
    return out;
  }
  std::vector<Token> names, values;
  for (const std::string& column : *source_columns) {
    const auto into = std::find_if(target_columns->begin(), target_columns->end(),
                                   [&](const std::string& c) { return text::EqualsNoCase(c, column); });
    if (into == target_columns->end())
      throw FieldNotFound(target, column);
    if (!names.empty()) {
      names.push_back(Make(Token::Kind::kSymbol, ","));
      values.push_back(Make(Token::Kind::kSymbol, ","));
    }
    names.push_back(Make(Token::Kind::kName, *into));
    values.insert(values.end(), qualifier.begin(), qualifier.end());
    values.push_back(Make(Token::Kind::kName, column));
  }
  std::vector<Token> out(tokens.begin(), tokens.begin() + 3);
  out.push_back(Make(Token::Kind::kSymbol, "("));
  out.insert(out.end(), names.begin(), names.end());
  out.push_back(Make(Token::Kind::kSymbol, ")"));
  out.push_back(tokens[3]);
  out.insert(out.end(), values.begin(), values.end());
  out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.end());
  return out;
}

// One table of "UPDATE a x INNER JOIN b y": its name token and its alias tokens.
struct JoinedTable {
  std::vector<Token> tokens;
  std::string alias;  // the name that qualifies its columns
};

JoinedTable ReadJoined(const std::vector<Token>& tokens, std::size_t& i) {
  JoinedTable t;
  t.tokens.push_back(tokens[i]);
  t.alias = tokens[i].text;
  ++i;
  if (At(tokens, i).Is("AS"))
    ++i;
  if (IsAlias(At(tokens, i)) && IsNameToken(At(tokens, i))) {
    t.tokens.push_back(Make(Token::Kind::kWord, "AS"));
    t.tokens.push_back(tokens[i]);
    t.alias = tokens[i].text;
    ++i;
  }
  return t;
}

// "UPDATE a x INNER JOIN b y ON cond SET y.c = x.d, ... [WHERE w]" as SQLite's "UPDATE b AS y
// SET c = x.d, ... FROM a AS x WHERE (cond) [AND (w)]": the table whose columns are set is the
// one updated.
std::vector<Token> UpdateFromJoin(const std::vector<Token>& tokens) {
  if (!IsNameToken(At(tokens, 1)))
    return tokens;
  std::size_t i = 1;
  const JoinedTable first = ReadJoined(tokens, i);
  if (At(tokens, i).Is("INNER"))
    ++i;
  if (!At(tokens, i).Is("JOIN") || !IsNameToken(At(tokens, i + 1)))
    return tokens;
  ++i;
  const JoinedTable second = ReadJoined(tokens, i);
  if (!At(tokens, i).Is("ON"))
    return tokens;
  const std::size_t on = i;
  const std::size_t set = Find(tokens, on, [](const Token& t) { return t.Is("SET"); });
  const std::size_t where = Find(tokens, set, [](const Token& t) {
    return t.Is("WHERE") || t.IsSymbol(";") || t.kind == Token::Kind::kEnd;
  });
  std::size_t end =
      Find(tokens, where, [](const Token& t) { return t.IsSymbol(";") || t.kind == Token::Kind::kEnd; });
  if (!tokens[set].Is("SET"))
    return tokens;
  // The first assignment's qualifier names the table that is updated.
  const bool second_updated =
      At(tokens, set + 2).IsSymbol(".") && text::EqualsNoCase(tokens[set + 1].text, second.alias);
  const JoinedTable& updated = second_updated ? second : first;
  const JoinedTable& other = second_updated ? first : second;
  std::vector<Token> out = {tokens[0]};
  out.insert(out.end(), updated.tokens.begin(), updated.tokens.end());
  out.push_back(tokens[set]);
  // SQLite names the columns it sets without their table.
  bool assignment = true;
  int depth = 0;
  for (std::size_t k = set + 1; k < where; ++k) {
    const Token& t = tokens[k];
    if (assignment && IsNameToken(t) && At(tokens, k + 1).IsSymbol(".")) {
      ++k;  // the qualifier and its "."; the column follows
      assignment = false;
      continue;
    }
    assignment = false;
    if (t.IsSymbol("("))
      ++depth;
    if (t.IsSymbol(")"))
      --depth;
    if (depth == 0 && t.IsSymbol(","))
      assignment = true;
    out.push_back(t);
  }
  out.push_back(Make(Token::Kind::kWord, "FROM"));
  out.insert(out.end(), other.tokens.begin(), other.tokens.end());
  out.push_back(Make(Token::Kind::kWord, "WHERE"));
  out.push_back(Make(Token::Kind::kSymbol, "("));
  out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(on + 1),
             tokens.begin() + static_cast<std::ptrdiff_t>(set));
  out.push_back(Make(Token::Kind::kSymbol, ")"));
  if (tokens[where].Is("WHERE")) {
    out.push_back(Make(Token::Kind::kWord, "AND"));
    out.push_back(Make(Token::Kind::kSymbol, "("));
    out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(where + 1),
               tokens.begin() + static_cast<std::ptrdiff_t>(end));
    out.push_back(Make(Token::Kind::kSymbol, ")"));
  }
  out.push_back(tokens.back());
  return out;
}

// The columns that the assignments of tokens (set, end) set: each name before a "=" that
// starts an assignment, after the SET, a "," or its table's ".".
std::vector<std::string> AssignedColumns(const std::vector<Token>& tokens, std::size_t set, std::size_t end) {
  std::vector<std::string> columns;
  int depth = 0;
  for (std::size_t i = set + 1; i + 1 < end; ++i) {
    const Token& t = tokens[i];
    const Token& before = tokens[i - 1];
    if (t.IsSymbol("("))
      ++depth;
    else if (t.IsSymbol(")"))
      --depth;
    else if (depth == 0 && IsNameToken(t) && tokens[i + 1].IsSymbol("=") &&
             (before.Is("SET") || before.IsSymbol(",") || before.IsSymbol(".")))
      columns.push_back(t.text);
  }
  return columns;
}

// An UPDATE (as UpdateFromJoin leaves it) or a DELETE whose FROM is at `from`, emitted in the
// parts that changing its rows one by one takes: "UPDATE t SET ... [FROM u]" or "DELETE FROM
// t", and its condition.
void EmitChange(const std::vector<Token>& tokens, std::size_t from, bool skip, Emitter& emitter,
                TranslatedSql& out) {
  const auto ends = [](const Token& t) { return t.IsSymbol(";") || t.kind == Token::Kind::kEnd; };
  const std::size_t end = Find(tokens, 0, ends);
  const std::size_t where = Find(tokens, 0, [&](const Token& t) { return t.Is("WHERE") || ends(t); });
  std::string table, head, other;
  if (out.kind == TranslatedSql::Kind::kUpdate) {
    const std::size_t set = Find(tokens, 1, [&](const Token& t) { return t.Is("SET") || ends(t); });
    const std::size_t joined =
        Find(tokens, set, [&](const Token& t) { return t.Is("FROM") || t.Is("WHERE") || ends(t); });
    out.assigned = AssignedColumns(tokens, set, joined);
    emitter.Emit(tokens, 1, set, table);
    std::string assignments;
    emitter.Emit(tokens, set, joined, assignments);
    head = std::string("UPDATE") + (skip ? " OR IGNORE " : " ") + table + " " + assignments;
    // The rows' SELECT names the other tables too, with the values written among them.
    out.head_parameters = out.parameters.size();
    if (tokens[joined].Is("FROM")) {
      emitter.Emit(tokens, joined + 1, where, other);
      head += " FROM " + other;
    }
  } else {
    emitter.Emit(tokens, from + 1, where, table);
    head = "DELETE FROM " + table;
    out.head_parameters = out.parameters.size();
  }
  std::string condition;
  if (tokens[where].Is("WHERE"))
    emitter.Emit(tokens, where + 1, end, condition);
  const std::string where_text = condition.empty() ? "" : " WHERE " + condition;
  out.sql = head + where_text;
  // With the other table of an UPDATE ... FROM, the changed table's rowid is named by the name or
  // alias that qualifies its columns.
  const bool joins = !other.empty();
  const std::string rowid =
      joins ? QuoteName(At(tokens, 2).Is("AS") ? At(tokens, 3).text : At(tokens, 1).text) + ".rowid"
            : "rowid";
  out.rows_select = std::string("SELECT ") + (joins ? "DISTINCT " : "") + rowid + " FROM " + table +
                    (joins ? ", " + other : "") + where_text;
  // The other table's row that the change takes its values from is the one the condition joins.
  out.row_change =
      head + " WHERE " + (joins && !condition.empty() ? "(" + condition + ") AND " : "") + rowid + " = ?";
  out.row_parameters = joins ? out.parameters.size() : out.head_parameters;
}

}  // namespace

TranslatedSql TranslateStatement(const std::vector<Token>& original, std::string_view sql,
                                 const std::vector<Value>& parameters, const TranslateOptions& options) {
  // Jet runs one statement: what follows its ";" is an error, where SQLite would pass over it.
  for (std::size_t i = 0; i + 2 < original.size(); ++i) {
    if (original[i].IsSymbol(";"))
      throw SyntaxError(sql, original[i + 1].text);
  }
  TranslatedSql out;
  std::vector<Token> tokens = original;
  const Token& first = tokens.front();
  std::size_t from = 0;
  std::string text;
  if (first.Is("SELECT") || first.IsSymbol("(")) {
    out.kind = TranslatedSql::Kind::kSelect;
  } else if (first.Is("INSERT")) {
    out.kind = TranslatedSql::Kind::kInsert;
    if (At(tokens, 1).Is("INTO"))
      out.table = At(tokens, 2).text;
    if (options.tables != nullptr)
      tokens = MatchColumnsByName(tokens, *options.tables);
  } else if (first.Is("UPDATE")) {
    out.kind = TranslatedSql::Kind::kUpdate;
    tokens = UpdateFromJoin(tokens);
    out.table = At(tokens, 1).text;  // of a join, the table that is set
  } else if (first.Is("DELETE")) {
    out.kind = TranslatedSql::Kind::kDelete;
    // "DELETE * FROM t" and "DELETE t.* FROM t": SQLite deletes from one table and names no columns.
    std::size_t i = 1;
    while (At(tokens, i).kind != Token::Kind::kEnd && !At(tokens, i).Is("FROM"))
      ++i;
    if (!At(tokens, i).Is("FROM"))
      throw SyntaxError(sql, "DELETE");
    out.table = At(tokens, i + 1).text;
    out.whole_table = At(tokens, i + 2).kind == Token::Kind::kEnd;
    from = i;
  } else {
    throw InvalidStatement(sql);
  }
  Emitter emitter(sql, parameters, options, out);
  if (out.kind == TranslatedSql::Kind::kInsert) {
    // Emitted in two parts, so that its rows can also be written one by one.
    const std::size_t select = Find(tokens, 1, [](const Token& t) { return t.Is("SELECT"); });
    emitter.Emit(tokens, 0, select, out.insert_head);
    out.head_parameters = out.parameters.size();
    if (tokens[select].Is("SELECT"))
      emitter.Emit(tokens, select, tokens.size(), out.insert_select);
    else
      emitter.Emit(tokens, select, tokens.size(), out.insert_head);
    text = out.insert_head + (out.insert_select.empty() ? "" : " " + out.insert_select);
    if (options.skip_failing_rows) {
      const std::size_t word = tokens.front().text.size();
      text.insert(word, " OR IGNORE");
      out.insert_head.insert(word, " OR IGNORE");
    }
  } else if (out.kind == TranslatedSql::Kind::kSelect) {
    emitter.Emit(tokens, 0, tokens.size(), text);
  } else {
    EmitChange(tokens, from, options.skip_failing_rows, emitter, out);
    return out;
  }
  out.sql = std::move(text);
  return out;
}

TranslatedSql TranslateExpression(std::string_view expression) {
  TranslatedSql out;
  out.kind = TranslatedSql::Kind::kExpression;
  const std::vector<Token> tokens = Lex(expression, Dialect::kJet);
  const std::vector<Value> none;
  const TranslateOptions options;
  Emitter emitter(expression, none, options, out);
  emitter.Emit(tokens, 0, tokens.size(), out.sql);
  return out;
}

}  // namespace halv::dao
