#include "dao/catalogue.h"

#include <algorithm>

#include "dao/connection.h"
#include "dao/constants.h"
#include "dao/sql_lexer.h"
#include "dao/statement.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

// The name must be spelled as the file has it. An unknown table gives an empty text, which
// ParseConstraints turns into no names.
std::string TableSql(Connection& c, const std::string& table, const std::string& schema) {
  Statement s(c, "SELECT sql FROM " + QuoteName(schema) + ".sqlite_schema WHERE type = 'table' AND name = ?");
  s.Bind(1, Value(table));
  if (!s.Step())
    return std::string();
  // SQLite reads the text only up to a NUL, which a damaged file may hold; what follows is no
  // part of the table.
  const std::string sql = s.Text(0);
  return sql.substr(0, sql.find('\0'));
}

// The names our CREATE TABLE texts give their constraints: `CONSTRAINT "x" PRIMARY KEY` and
// `CONSTRAINT "x" FOREIGN KEY ("a", ...) REFERENCES "t"`.
struct NamedConstraints {
  std::string primary;
  struct Foreign {
    std::string name, table;
    std::vector<std::string> columns;
  };
  std::vector<Foreign> foreign;
};

// Looks at three tokens at a time and passes over constraints of other kinds. Each inner loop
// stops at the end of the tokens, so a text that breaks off gives an incomplete entry, not a read
// past the end.
NamedConstraints ParseConstraints(const std::string& sql) {
  NamedConstraints out;
  if (sql.empty())
    return out;
  const std::vector<Token> t = Lex(sql, Dialect::kSqlite);
  for (std::size_t i = 0; i + 2 < t.size(); ++i) {
    if (!t[i].Is("CONSTRAINT"))
      continue;
    const std::string& name = t[i + 1].text;
    if (t[i + 2].Is("PRIMARY"))
      out.primary = name;
    if (t[i + 2].Is("FOREIGN")) {
      NamedConstraints::Foreign f;
      f.name = name;
      std::size_t j = i + 3;
      while (j < t.size() && !t[j].IsSymbol("("))
        ++j;
      // From ("a", "b") this gathers a and b, leaving the commas out.
      for (++j; j < t.size() && !t[j].IsSymbol(")"); ++j) {
        if (!t[j].IsSymbol(","))
          f.columns.push_back(t[j].text);
      }
      while (j < t.size() && !t[j].Is("REFERENCES"))
        ++j;
      if (j + 1 < t.size())
        f.table = t[j + 1].text;
      out.foreign.push_back(std::move(f));
    }
  }
  return out;
}

// A default as SQLite keeps it ('abc', 12, -1) in Jet's form ("abc", 12, -1).
std::string JetDefault(const std::string& sqlite_default) {
  // Undoubles single quotes, then doubles the double ones: 'it''s "ok"' becomes "it's ""ok""". A
  // text that does not begin with a quote, such as a number, is returned unchanged.
  if (sqlite_default.size() >= 2 && sqlite_default.front() == '\'') {
    std::string inner;
    for (std::size_t i = 1; i + 1 < sqlite_default.size(); ++i) {
      if (sqlite_default[i] == '\'' && sqlite_default[i + 1] == '\'')
        ++i;
      inner += sqlite_default[i];
    }
    std::string out = "\"";
    for (char ch : inner) {
      if (ch == '"')
        out += '"';
      out += ch;
    }
    return out + "\"";
  }
  return sqlite_default;
}

}  // namespace

// Index names in SQLite are shared by a whole schema, so the table's name in front lets two tables
// each have an index of the same name. ListIndexes takes the prefix off again.
std::string SqliteIndexName(std::string_view table, std::string_view index) {
  return std::string(table) + "." + std::string(index);
}

// AppendBatch::Load compares trigger names with this result, so a change of form would make it
// treat existing counter triggers as strangers and stop rows from waiting.
std::string CounterTriggerName(std::string_view table, std::string_view column) {
  return std::string(table) + "." + std::string(column) + ".counter";
}

std::vector<TableInfo> ListTables(Connection& c) {
  std::vector<TableInfo> tables;
  // The underscore is escaped because LIKE would otherwise let it match any character.
  Statement s(
      c, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  while (s.Step()) {
    TableInfo t;
    t.name = s.Text(0);
    if (t.name.size() >= 4 && text::EqualsNoCase(t.name.substr(0, 4), "MSys"))
      t.attributes = dbSystemObject;
    tables.push_back(std::move(t));
  }
  // Sorts pairs of folded name and position, so that letter case does not affect the order and
  // equal names keep the order they were read in.
  std::vector<std::pair<std::string, std::size_t>> keys;
  for (std::size_t i = 0; i < tables.size(); ++i)
    keys.emplace_back(text::FoldCase(tables[i].name), i);
  std::sort(keys.begin(), keys.end());
  std::vector<TableInfo> sorted;
  for (const auto& k : keys)
    sorted.push_back(std::move(tables[k.second]));
  return sorted;
}

// Each part is quoted by itself, so a dot inside a table's name is not taken for the separator.
std::string QualifiedName(const std::string& table, const std::string& schema) {
  return QuoteName(schema) + "." + QuoteName(table);
}

// Returns the name in the file's own spelling, which lookups that compare exactly, such as
// TableSql, need.
std::optional<std::string> FindTable(Connection& c, std::string_view name, const std::string& schema) {
  Statement s(c, "SELECT name FROM " + QuoteName(schema) + ".sqlite_schema WHERE type = 'table'");
  while (s.Step()) {
    std::string n = s.Text(0);
    if (text::EqualsNoCase(n, name))
      return n;
  }
  return std::nullopt;
}

std::vector<ColumnInfo> ListColumns(Connection& c, const std::string& table, const std::string& schema) {
  std::vector<ColumnInfo> columns;
  Statement s(c, "SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?, ?)");
  s.Bind(1, Value(table));
  s.Bind(2, Value(schema));
  while (s.Step()) {
    ColumnInfo col;
    col.name = s.Text(0);
    const std::string declared = s.Text(1);
    col.type = TypeFromDeclared(declared);
    col.counter = text::EqualsNoCase(declared, "COUNTER");
    col.required = s.Int(2) != 0;
    // A column without a default keeps an empty string, whereas DEFAULT '' arrives as two double
    // quotes. Callers can thus tell the two apart by empty().
    if (!s.IsNull(3))
      col.default_value = JetDefault(s.Text(3));
    columns.push_back(std::move(col));
  }
  return columns;
}

std::vector<IndexInfo> ListIndexes(Connection& c, const std::string& table, const std::string& schema) {
  const NamedConstraints named = ParseConstraints(TableSql(c, table, schema));
  std::vector<IndexInfo> indexes;
  // SQLite lists the newest index first, so the descending order gives them as they were created.
  Statement list(c, "SELECT name, \"unique\", origin FROM pragma_index_list(?, ?) ORDER BY seq DESC");
  list.Bind(1, Value(table));
  list.Bind(2, Value(schema));
  const std::string prefix = table + ".";
  while (list.Step()) {
    IndexInfo index;
    index.sqlite = list.Text(0);
    index.unique = list.Int(1) != 0;
    index.primary = list.Text(2) == "pk";
    // For table Orders, an index stored as Orders.Date is named Date. One without the prefix, such
    // as those SQLite makes for a UNIQUE constraint, keeps its stored name.
    if (index.primary) {
      index.name = named.primary.empty() ? "PrimaryKey" : named.primary;
    } else if (index.sqlite.rfind(prefix, 0) == 0) {
      index.name = index.sqlite.substr(prefix.size());
    } else {
      index.name = index.sqlite;
    }
    indexes.push_back(std::move(index));
  }
  for (IndexInfo& index : indexes) {
    // The condition key = 1 drops the rowid or key columns that SQLite adds at the end of an index
    // by itself.
    Statement cols(c, "SELECT name, \"desc\" FROM pragma_index_xinfo(?, ?) WHERE key = 1 ORDER BY seqno");
    cols.Bind(1, Value(index.sqlite));
    cols.Bind(2, Value(schema));
    while (cols.Step())
      index.columns.emplace_back(cols.Text(0), cols.Int(1) != 0);
  }
  return indexes;
}

std::vector<ForeignKeyInfo> ListForeignKeys(Connection& c, const std::string& table,
                                            const std::string& schema) {
  const NamedConstraints named = ParseConstraints(TableSql(c, table, schema));
  std::vector<ForeignKeyInfo> keys;
  Statement s(
      c, "SELECT id, \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?, ?) ORDER BY id DESC, seq");
  s.Bind(1, Value(table));
  s.Bind(2, Value(schema));
  int64_t current = -1;
  while (s.Step()) {
    // There is one result row per column, and a new id begins a new key. Ids start at 0, so the
    // first row always differs from -1 and keys.back() below has an element.
    if (s.Int(0) != current) {
      current = s.Int(0);
      ForeignKeyInfo k;
      k.table = table;
      k.foreign_table = s.Text(1);
      keys.push_back(std::move(k));
    }
    // A key written without referenced columns refers to the primary key, which SQLite reports
    // as Null here.
    keys.back().columns.emplace_back(s.Text(2), s.IsNull(3) ? std::string() : s.Text(3));
  }
  for (ForeignKeyInfo& k : keys) {
    // Table and column list together identify the constraint; the columns must agree in order and
    // spelling.
    for (const auto& f : named.foreign) {
      std::vector<std::string> from;
      for (const auto& col : k.columns)
        from.push_back(col.first);
      if (text::EqualsNoCase(f.table, k.foreign_table) && f.columns == from)
        k.name = f.name;
    }
    // A key from Orders to Customers without a name of its own becomes CustomersOrders.
    if (k.name.empty())
      k.name = k.foreign_table + k.table;
    // Checking the first column is enough, as a key names either all the columns it refers to or
    // none. The index is sought in the same schema because SQLite's foreign keys do not reach into
    // another file.
    if (k.columns.front().second.empty()) {
      for (const IndexInfo& index : ListIndexes(c, k.foreign_table, schema)) {
        if (!index.primary)
          continue;
        for (std::size_t i = 0; i < k.columns.size() && i < index.columns.size(); ++i) {
          k.columns[i].second = index.columns[i].first;
        }
      }
    }
  }
  return keys;
}

// SQLite has no list of keys by the table they refer to, so every listed table is searched. A
// table that refers to itself is among the results.
std::vector<ForeignKeyInfo> ListReferencing(Connection& c, const std::string& table) {
  std::vector<ForeignKeyInfo> out;
  for (const TableInfo& t : ListTables(c)) {
    for (ForeignKeyInfo& k : ListForeignKeys(c, t.name)) {
      if (text::EqualsNoCase(k.foreign_table, table))
        out.push_back(std::move(k));
    }
  }
  return out;
}

}  // namespace halv::dao
