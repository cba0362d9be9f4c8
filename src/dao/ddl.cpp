/*
 * Turns Jet DDL statements into SQLite ones and runs them on a connection. A parser walks the
 * tokens once from left to right, while the statement functions look table names up in the
 * catalogue and check columns, keys and relations before they build SQL text. Keys written beside
 * a column and keys written as table constraints gather in one TableDefinition, which CreateTable
 * carries out. Each statement changes the file inside a savepoint, so a failure half way leaves
 * the schema as it was, and SchemaChanged is called once that savepoint is released.
 */
#include "dao/ddl.h"

#include <cstdlib>

#include "dao/catalogue.h"
#include "dao/collation.h"
#include "dao/connection.h"
#include "dao/constants.h"
#include "dao/errors.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

// A cursor over tokens and text that it does not own; both must outlive it. The Accept methods
// move on when they match and stay put when they don't, so alternatives can be tried in turn. The
// Expect methods throw a syntax error instead.
class Parser {
 public:
  Parser(const std::vector<Token>& tokens, std::string_view sql) : t_(tokens), sql_(sql) {}

  // Past the end this gives the last token again, so a lookahead near the end stays in range: with
  // three tokens and i_ at 2, Peek(1) is still token 2. The list must hold at least one token,
  // since size() - 1 wraps round for an empty one.
  const Token& Peek(std::size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
  bool Accept(std::string_view keyword) {
    if (!Peek().Is(keyword))
      return false;
    ++i_;
    return true;
  }
  void Expect(std::string_view keyword) {
    if (!Accept(keyword))
      Fail();
  }
  bool AcceptSymbol(std::string_view s) {
    if (!Peek().IsSymbol(s))
      return false;
    ++i_;
    return true;
  }
  void ExpectSymbol(std::string_view s) {
    if (!AcceptSymbol(s))
      Fail();
  }
  // A plain word is taken as well as a kName token, so a word that is a keyword elsewhere can
  // still name a table or a column.
  std::string Name() {
    const Token& t = Peek();
    if (t.kind != Token::Kind::kWord && t.kind != Token::Kind::kName)
      Fail();
    ++i_;
    return t.text;
  }
  void Skip() { ++i_; }
  int Number() {
    const Token& t = Peek();
    if (t.kind != Token::Kind::kNumber)
      Fail();
    ++i_;
    return std::atoi(t.text.c_str());
  }
  // Statements call this before their first change to the file, so trailing text is refused while
  // nothing has been written yet.
  void End() {
    AcceptSymbol(";");
    if (Peek().kind != Token::Kind::kEnd)
      Fail();
  }
  std::string_view Sql() const { return sql_; }
  [[noreturn]] void Fail() const {
    const Token& t = Peek();
    throw SyntaxError(sql_, t.kind == Token::Kind::kEnd ? "koniec príkazu" : t.text);
  }
  // "(a [ASC|DESC], b, ...)"
  void Columns(KeyDefinition& key, bool directions) {
    // Both vectors grow by one entry per column and stay parallel: "(a DESC, b)" gives {a, b} and
    // {true, false}. Without `directions` a DESC or ASC is left unread and fails at the closing
    // bracket.
    ExpectSymbol("(");
    do {
      key.columns.push_back(Name());
      bool desc = false;
      if (directions) {
        if (Accept("DESC")) {
          desc = true;
        } else {
          Accept("ASC");
        }
      }
      key.descending.push_back(desc);
    } while (AcceptSymbol(","));
    ExpectSymbol(")");
  }

 private:
  const std::vector<Token>& t_;
  std::string_view sql_;
  std::size_t i_ = 0;
};

// Undoes everything since its construction unless Commit was reached. It nests in a transaction
// that is already open, and starts one when there is none.
struct Savepoint {
  explicit Savepoint(Connection& c) : c_(c) { c_.Exec("SAVEPOINT jet_ddl"); }
  ~Savepoint() {
    if (!done_) {
      // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack, so RELEASE has
      // to follow. An exception must not leave the destructor, which may be running because of
      // another one.
      try {
        c_.Exec("ROLLBACK TO jet_ddl");
        c_.Exec("RELEASE jet_ddl");
      } catch (const Error&) {
        // The failure being reported is the statement's, not this one.
      }
    }
  }
  void Commit() {
    // When RELEASE throws, done_ is still false and the destructor rolls back.
    c_.Exec("RELEASE jet_ddl");
    done_ = true;
  }
  Connection& c_;
  bool done_ = false;
};

// `descending`, when given, needs an entry for each column. Without it no direction is written, as
// for primary and foreign keys.
std::string ColumnList(const std::vector<std::string>& columns,
                       const std::vector<bool>* descending = nullptr) {
  std::string out = "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0)
      out += ", ";
    out += QuoteName(columns[i]);
    if (descending != nullptr)
      out += (*descending)[i] ? " DESC" : " ASC";
  }
  return out + ")";
}

std::string ColumnSql(const ColumnDefinition& col, int language, bool required) {
  std::string s = QuoteName(col.name) + " " + (col.counter ? std::string("COUNTER") : DeclaredType(col.type));
  if (IsTextType(col.type.type))
    s += " COLLATE " + QuoteName(CollationName(language));
  if (required)
    s += " NOT NULL";
  if (!col.default_sql.empty())
    s += " DEFAULT " + col.default_sql;
  // SQLite does not enforce a declared text length, so a CHECK does. A Null passes, because its
  // length is Null and a CHECK fails on false alone. The constraint bears the column's name, which
  // SQLite puts in its error message.
  if (col.type.type == dbText) {
    s += " CONSTRAINT " + QuoteName(col.name) + " CHECK (length(" + QuoteName(col.name) +
         ") <= " + std::to_string(col.type.size) + ")";
  }
  return s;
}

// Numbers a new row after the insert when its counter came in as Null; a value given explicitly
// stands. With 1, 2 and 5 in the table the next row gets 6. In an empty table MAX is Null, IFNULL
// makes it 0 and the first row gets 1.
std::string TriggerSql(const std::string& table, const std::string& column) {
  const std::string t = QuoteName(table), c = QuoteName(column);
  return "CREATE TRIGGER " + QuoteName(CounterTriggerName(table, column)) + " AFTER INSERT ON " + t +
         " FOR EACH ROW WHEN NEW." + c + " IS NULL BEGIN UPDATE " + t + " SET " + c +
         " = (SELECT IFNULL(MAX(" + c + "), 0) + 1 FROM " + t + ") WHERE rowid = NEW.rowid; END";
}

// Opens no savepoint of its own; the callers hold one. Names are compared within the table and
// without case, while the index is created under the name that SqliteIndexName makes from table
// and key.
void CreateIndex(Connection& c, const std::string& table, const KeyDefinition& key, bool unique) {
  for (const IndexInfo& existing : ListIndexes(c, table)) {
    if (text::EqualsNoCase(existing.name, key.name))
      throw IndexExists(table, key.name);
  }
  c.Exec(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
         QuoteName(SqliteIndexName(table, key.name)) + " ON " + QuoteName(table) + " " +
         ColumnList(key.columns, &key.descending));
}

// Returns the name as the catalogue spells it, which later messages and SQL then use.
std::string ResolveTable(Connection& c, std::string_view name) {
  auto actual = FindTable(c, name);
  if (!actual)
    throw TableNotFound(name);
  return *actual;
}

// Reads one literal with an optional sign and gives it as SQL: -5 stays -5, TRUE becomes Jet's -1.
// A minus is accepted before a number alone, so -"a" fails. The token is skipped last, so that a
// syntax error names the one that was refused.
std::string DefaultFromTokens(Parser& p) {
  bool negative = false;
  if (p.AcceptSymbol("-")) {
    negative = true;
  } else {
    p.AcceptSymbol("+");
  }
  const Token& t = p.Peek();
  std::string out;
  if (t.kind == Token::Kind::kNumber) {
    out = (negative ? "-" : "") + t.text;
  } else if (negative) {
    p.Fail();
  } else if (t.kind == Token::Kind::kString) {
    out = QuoteText(t.text);
  } else if (t.Is("TRUE") || t.Is("YES")) {
    out = "-1";
  } else if (t.Is("FALSE") || t.Is("NO")) {
    out = "0";
  } else if (t.Is("NULL")) {
    out = "NULL";
  } else {
    p.Fail();
  }
  p.Skip();
  return out;
}

// A column definition; column-level keys go into the table's keys.
ColumnDefinition ParseColumn(Parser& p, TableDefinition& table) {
  ColumnDefinition col;
  col.name = p.Name();
  ValidateName(col.name);
  const std::string type = p.Name();
  std::optional<int> size;
  if (p.AcceptSymbol("(")) {
    size = p.Number();
    // A second number, as in DECIMAL(10,2), is read and dropped; 10 is the size passed on.
    if (p.AcceptSymbol(","))
      p.Number();
    p.ExpectSymbol(")");
  }
  // TypeFromDdl also gets col.counter, which later decides on the COUNTER type and the numbering
  // trigger.
  const auto jet = TypeFromDdl(type, size, col.counter);
  if (!jet)
    throw SyntaxError(p.Sql(), type);
  col.type = *jet;
  // Attributes may come in any order. The loop stops in front of the comma, bracket, semicolon or
  // end without taking it, because the caller uses that token to decide what follows.
  while (!p.Peek().IsSymbol(",") && !p.Peek().IsSymbol(")") && p.Peek().kind != Token::Kind::kEnd &&
         !p.Peek().IsSymbol(";")) {
    // The name belongs to the one attribute after it. Keys keep it; for NOT NULL, NULL, DEFAULT
    // and WITH it is read and has no effect.
    std::string constraint;
    if (p.Accept("CONSTRAINT"))
      constraint = p.Name();
    if (p.Accept("NOT")) {
      p.Expect("NULL");
      col.required = true;
    } else if (p.Accept("NULL")) {
    } else if (p.Accept("DEFAULT")) {
      col.default_sql = DefaultFromTokens(p);
    } else if (p.Accept("PRIMARY")) {
      p.Expect("KEY");
      if (table.primary)
        throw IndexExists(table.name, "PrimaryKey");
      table.primary =
          KeyDefinition{constraint.empty() ? "PrimaryKey" : constraint, {col.name}, {false}, {}, {}};
    } else if (p.Accept("UNIQUE")) {
      table.uniques.push_back(
          KeyDefinition{constraint.empty() ? col.name : constraint, {col.name}, {false}, {}, {}});
    } else if (p.Accept("REFERENCES")) {
      // An unnamed relation keeps an empty name here; CreateTable makes one from the two table
      // names. Without a bracketed list foreign_columns stays empty, and SQLite then refers to the
      // primary key of the other table.
      KeyDefinition key{constraint, {col.name}, {false}, p.Name(), {}};
      if (p.Peek().IsSymbol("(")) {
        KeyDefinition ref;
        p.Columns(ref, false);
        key.foreign_columns = ref.columns;
      }
      table.foreign.push_back(std::move(key));
    } else if (p.Accept("WITH")) {
      if (!p.Accept("COMPRESSION"))
        p.Expect("COMP");
    } else {
      p.Fail();
    }
  }
  return col;
}

void ParseTableConstraint(Parser& p, TableDefinition& table) {
  std::string name;
  if (p.Accept("CONSTRAINT"))
    name = p.Name();
  KeyDefinition key;
  key.name = name;
  if (p.Accept("PRIMARY")) {
    p.Expect("KEY");
    p.Columns(key, false);
    // Shared with ParseColumn: a key declared beside a column and one declared here count as two,
    // and the second throws.
    if (table.primary)
      throw IndexExists(table.name, "PrimaryKey");
    if (key.name.empty())
      key.name = "PrimaryKey";
    table.primary = std::move(key);
  } else if (p.Accept("UNIQUE")) {
    p.Columns(key, false);
    // The first column lends its name, so UNIQUE (a, b) without a CONSTRAINT name becomes the
    // index "a". Columns has read at least one name by now, so front() exists.
    if (key.name.empty())
      key.name = key.columns.front();
    table.uniques.push_back(std::move(key));
  } else if (p.Accept("FOREIGN")) {
    p.Expect("KEY");
    p.Columns(key, false);
    p.Expect("REFERENCES");
    key.references = p.Name();
    if (p.Peek().IsSymbol("(")) {
      KeyDefinition ref;
      p.Columns(ref, false);
      key.foreign_columns = ref.columns;
    }
    table.foreign.push_back(std::move(key));
  } else {
    p.Fail();
  }
}

// Two tokens are needed to tell a constraint from a column whose name is such a word: "UNIQUE (a)"
// is a constraint, "Unique TEXT" a column.
bool StartsConstraint(const Parser& p) {
  return p.Peek().Is("CONSTRAINT") || (p.Peek().Is("PRIMARY") && p.Peek(1).Is("KEY")) ||
         (p.Peek().Is("UNIQUE") && p.Peek(1).IsSymbol("(")) ||
         (p.Peek().Is("FOREIGN") && p.Peek(1).Is("KEY"));
}

void CreateTableStatement(Connection& c, Parser& p) {
  TableDefinition definition;
  definition.name = p.Name();
  p.ExpectSymbol("(");
  do {
    if (StartsConstraint(p)) {
      ParseTableConstraint(p, definition);
    } else {
      // A constraint may stand before the columns it names, since CreateTable compares them after
      // the whole list is parsed.
      definition.columns.push_back(ParseColumn(p, definition));
    }
  } while (p.AcceptSymbol(","));
  p.ExpectSymbol(")");
  p.End();
  CreateTable(c, definition);
}

void CreateIndexStatement(Connection& c, Parser& p, bool unique) {
  KeyDefinition key;
  key.name = p.Name();
  ValidateName(key.name);
  p.Expect("ON");
  const std::string table = ResolveTable(c, p.Name());
  p.Columns(key, true);
  if (p.Accept("WITH")) {
    while (true) {
      if (p.Accept("PRIMARY"))
        throw NotSupported("primárny kľúč pridaný k existujúcej tabuľke " + table);
      // Unique indexes of the file already take any number of Nulls.
      if (!p.Accept("DISALLOW") && !p.Accept("IGNORE"))
        p.Fail();
      p.Expect("NULL");
      // Options follow each other without a comma, so the next word decides whether another round
      // is due; anything else is left for End.
      if (!p.Peek().Is("PRIMARY") && !p.Peek().Is("DISALLOW") && !p.Peek().Is("IGNORE"))
        break;
    }
  }
  p.End();
  CreateIndex(c, table, key, unique);
}

void DropTableStatement(Connection& c, Parser& p) {
  const std::string table = ResolveTable(c, p.Name());
  p.End();
  // A referring table takes its keys with it; a referenced one would leave them dangling.
  for (const ForeignKeyInfo& k : ListReferencing(c, table)) {
    // A table that refers to itself may go, because both sides of the relation vanish together.
    if (!text::EqualsNoCase(k.table, table))
      throw InRelationship(table);
  }
  c.Exec("DROP TABLE " + QuoteName(table));
}

// Also serves DROP CONSTRAINT, since UNIQUE constraints are created as indexes. The search goes by
// the Jet name without case, and the DROP by the name SQLite knows.
void DropIndex(Connection& c, const std::string& table, const std::string& name) {
  for (const IndexInfo& index : ListIndexes(c, table)) {
    if (!text::EqualsNoCase(index.name, name))
      continue;
    if (index.primary)
      throw NotSupported("zmazanie primárneho kľúča tabuľky " + table);
    c.Exec("DROP INDEX " + QuoteName(index.sqlite));
    return;
  }
  throw ItemNotFound("Indexes", name);
}

void AlterTableStatement(Connection& c, Parser& p) {
  const std::string table = ResolveTable(c, p.Name());
  if (p.Accept("ADD")) {
    if (p.Peek().Is("CONSTRAINT"))
      throw NotSupported("pridanie obmedzenia k existujúcej tabuľke " + table);
    p.Accept("COLUMN");
    // ParseColumn puts keys into a table definition, so this one exists to catch them. Primary
    // keys and relations found in it are refused, and unique keys become indexes once the column
    // is there.
    TableDefinition keys;
    keys.name = table;
    const ColumnDefinition col = ParseColumn(p, keys);
    p.End();
    for (const ColumnInfo& existing : ListColumns(c, table)) {
      if (text::EqualsNoCase(existing.name, col.name))
        throw FieldExists(table, col.name);
    }
    if (keys.primary)
      throw NotSupported("primárny kľúč pridaný k existujúcej tabuľke " + table);
    if (!keys.foreign.empty())
      throw NotSupported("relácia pridaná k existujúcej tabuľke " + table);
    c.Exec("ALTER TABLE " + QuoteName(table) + " ADD COLUMN " + ColumnSql(col, c.Language(), col.required));
    if (col.counter) {
      // Existing rows get numbers too, as Jet gives them.
      c.Exec("UPDATE " + QuoteName(table) + " SET " + QuoteName(col.name) + " = rowid");
      // Created after the old rows have their numbers, so it carries on from the highest: rowids
      // 1, 2 and 7 make the next row 8.
      c.Exec(TriggerSql(table, col.name));
    }
    for (const KeyDefinition& key : keys.uniques)
      CreateIndex(c, table, key, true);
    return;
  }
  p.Expect("DROP");
  if (p.Accept("CONSTRAINT")) {
    const std::string name = p.Name();
    p.End();
    DropIndex(c, table, name);
    return;
  }
  p.Accept("COLUMN");
  const std::string name = p.Name();
  p.End();
  std::optional<ColumnInfo> column;
  for (const ColumnInfo& existing : ListColumns(c, table)) {
    if (text::EqualsNoCase(existing.name, name))
      column = existing;
  }
  if (!column)
    throw FieldNotFound(table, name);
  // Indexes and relations are checked first so that the caller gets the Jet error for a field in
  // use, before any SQL runs.
  for (const IndexInfo& index : ListIndexes(c, table)) {
    for (const auto& col : index.columns) {
      if (text::EqualsNoCase(col.first, column->name))
        throw FieldInIndex(table, column->name);
    }
  }
  // Both directions are needed: the column may belong to a key of this table or be the target of
  // another table's key. In each pair `first` is the column of k.table and `second` the one of
  // k.foreign_table.
  std::vector<ForeignKeyInfo> keys = ListForeignKeys(c, table);
  for (const ForeignKeyInfo& k : ListReferencing(c, table))
    keys.push_back(k);
  for (const ForeignKeyInfo& k : keys) {
    for (const auto& pair : k.columns) {
      if ((text::EqualsNoCase(k.table, table) && text::EqualsNoCase(pair.first, column->name)) ||
          (text::EqualsNoCase(k.foreign_table, table) && text::EqualsNoCase(pair.second, column->name))) {
        throw FieldInIndex(table, column->name);
      }
    }
  }
  // SQLite refuses to drop a column that a trigger still mentions, so the trigger goes first.
  if (column->counter)
    c.Exec("DROP TRIGGER IF EXISTS " + QuoteName(CounterTriggerName(table, column->name)));
  c.Exec("ALTER TABLE " + QuoteName(table) + " DROP COLUMN " + QuoteName(column->name));
}

}  // namespace

// Needs at least one token.
bool IsDdl(const std::vector<Token>& tokens) {
  return tokens.front().Is("CREATE") || tokens.front().Is("DROP") || tokens.front().Is("ALTER");
}

void ValidateName(std::string_view name) {
  bool bad = name.empty() || text::Length(name) > 64 || name.front() == ' ';
  for (char ch : name) {
    // Control characters are tested with ch >= 0, because bytes of non-ASCII letters are negative
    // where char is signed and would otherwise be refused as below 32.
    if (ch == '.' || ch == '!' || ch == '`' || ch == '[' || ch == ']' || (ch >= 0 && ch < 32))
      bad = true;
  }
  if (bad)
    throw InvalidName(name);
}

// The whole text must be one literal: "5" is accepted, while "5 + 1" fails at End.
std::string DefaultSql(std::string_view jet_expression) {
  const std::vector<Token> tokens = Lex(jet_expression, Dialect::kJet);
  Parser p(tokens, jet_expression);
  std::string out = DefaultFromTokens(p);
  p.End();
  return out;
}

void CreateTable(Connection& c, const TableDefinition& definition) {
  ValidateName(definition.name);
  if (FindTable(c, definition.name))
    throw TableExists(definition.name);
  if (definition.columns.empty())
    throw NoFields(definition.name);
  for (std::size_t i = 0; i < definition.columns.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (text::EqualsNoCase(definition.columns[i].name, definition.columns[j].name)) {
        throw FieldExists(definition.name, definition.columns[i].name);
      }
    }
  }
  // Column names in keys may differ in case from the definition, so they are compared without it.
  auto is_key = [&](const std::string& name) {
    if (!definition.primary)
      return false;
    for (const std::string& k : definition.primary->columns) {
      if (text::EqualsNoCase(k, name))
        return true;
    }
    return false;
  };
  auto check_columns = [&](const std::vector<std::string>& columns) {
    for (const std::string& k : columns) {
      bool found = false;
      for (const ColumnDefinition& col : definition.columns)
        found = found || text::EqualsNoCase(col.name, k);
      if (!found)
        throw FieldNotFound(definition.name, k);
    }
  };
  std::string sql = "CREATE TABLE " + QuoteName(definition.name) + " (";
  for (std::size_t i = 0; i < definition.columns.size(); ++i) {
    const ColumnDefinition& col = definition.columns[i];
    // Jet's key fields are required; a counter gets its number after the insert, so it may not be.
    const bool required = !col.counter && (col.required || is_key(col.name));
    sql += (i > 0 ? ", " : "") + ColumnSql(col, c.Language(), required);
  }
  if (definition.primary) {
    check_columns(definition.primary->columns);
    sql += ", CONSTRAINT " + QuoteName(definition.primary->name) + " PRIMARY KEY " +
           ColumnList(definition.primary->columns);
  }
  for (const KeyDefinition& key : definition.foreign) {
    check_columns(key.columns);
    std::string references = key.references;
    // A table that refers to itself is not in the catalogue yet, and looking it up would fail.
    if (!text::EqualsNoCase(references, definition.name))
      references = ResolveTable(c, references);
    // A relation from Orders to Customers without a name of its own becomes "CustomersOrders".
    const std::string name = key.name.empty() ? references + definition.name : key.name;
    sql += ", CONSTRAINT " + QuoteName(name) + " FOREIGN KEY " + ColumnList(key.columns) + " REFERENCES " +
           QuoteName(references);
    if (!key.foreign_columns.empty())
      sql += " " + ColumnList(key.foreign_columns);
  }
  sql += ")";
  // The table, its triggers and its unique indexes stand or fall together. The columns of unique
  // keys are checked inside the savepoint, so a wrong one takes the new table away again.
  Savepoint savepoint(c);
  c.Exec(sql);
  for (const ColumnDefinition& col : definition.columns) {
    if (col.counter)
      c.Exec(TriggerSql(definition.name, col.name));
  }
  for (const KeyDefinition& key : definition.uniques) {
    check_columns(key.columns);
    CreateIndex(c, definition.name, key, true);
  }
  savepoint.Commit();
  c.SchemaChanged();
}

void ExecuteDdl(Connection& c, const std::vector<Token>& tokens, std::string_view sql) {
  Parser p(tokens, sql);
  if (p.Accept("CREATE")) {
    const bool unique = p.Accept("UNIQUE");
    // CreateTable has its own savepoint and reports the schema change itself, hence the early
    // return. CREATE UNIQUE TABLE falls through and fails for want of INDEX.
    if (!unique && p.Accept("TABLE")) {
      CreateTableStatement(c, p);
      return;
    }
    p.Expect("INDEX");
    // Opened before the catalogue is read, so the checks and the change they allow belong to one
    // transaction.
    Savepoint savepoint(c);
    CreateIndexStatement(c, p, unique);
    savepoint.Commit();
  } else if (p.Accept("DROP")) {
    Savepoint savepoint(c);
    if (p.Accept("TABLE")) {
      DropTableStatement(c, p);
    } else {
      p.Expect("INDEX");
      const std::string name = p.Name();
      p.Expect("ON");
      const std::string table = ResolveTable(c, p.Name());
      p.End();
      DropIndex(c, table, name);
    }
    savepoint.Commit();
  } else {
    p.Expect("ALTER");
    p.Expect("TABLE");
    Savepoint savepoint(c);
    AlterTableStatement(c, p);
    savepoint.Commit();
  }
  c.SchemaChanged();
}

}  // namespace halv::dao
