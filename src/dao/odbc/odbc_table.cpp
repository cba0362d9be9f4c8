/*
 * Reads a server's catalogue through ODBC and turns it into a ServerTable, or into a plain list of
 * table names. DescribeTable settles the server's own spelling of the name with FindTable and uses
 * that spelling for every later query. Columns are read first, because MarkNumbered matches them
 * by position and the key is stored as indexes into them. Each catalogue query has a statement
 * handle of its own, which Catalogue frees on scope exit, also when an error is thrown.
 */
#include "dao/odbc/odbc_table.h"

#include <algorithm>
#include <optional>

#include "dao/errors.h"
#include "dao/odbc/odbc_handles.h"
#include "platform/text.h"

namespace halv::dao::odbc {
namespace {

// One catalogue function's result (SQLTables, SQLColumns, SQLPrimaryKeys) on its own handle.
class Catalogue {
 public:
  explicit Catalogue(OdbcConnection& c) : c_(c) {
    // Without a statement handle the diagnostics can only come from the connection. The destructor
    // does not run after a throwing constructor, so nothing is freed here.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, c.Handle(), &stmt_)))
      throw c.Failure(SQL_HANDLE_DBC, c.Handle(), "katalóg");
  }
  // The destructor frees the handle, so a copy would free it a second time.
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;
  ~Catalogue() { SQLFreeHandle(SQL_HANDLE_STMT, stmt_); }

  void Check(SQLRETURN rc, std::string_view what) const {
    if (!SQL_SUCCEEDED(rc))
      throw c_.Failure(SQL_HANDLE_STMT, stmt_, what);
  }
  bool Fetch() {
    const SQLRETURN rc = SQLFetch(stmt_);
    // SQL_NO_DATA does not count as success for SQL_SUCCEEDED, so it has to be told apart before
    // Check, which would throw at the normal end of the rows.
    if (rc == SQL_NO_DATA)
      return false;
    Check(rc, "katalóg");
    return true;
  }
  std::string Text(int column) {
    SQLWCHAR buffer[512] = {};
    SQLLEN length = 0;
    // SQLGetData takes the buffer's size in bytes, not in characters, hence sizeof.
    Check(SQLGetData(stmt_, static_cast<SQLUSMALLINT>(column), SQL_C_WCHAR, buffer, sizeof buffer, &length),
          "katalóg");
    // NULL and an empty text look the same to callers; ListTables relies on this to leave out the
    // prefix when a table has no schema.
    if (length == SQL_NULL_DATA)
      return {};
    return FromWide(reinterpret_cast<const char16_t*>(buffer));
  }
  long Number(int column) {
    SQLINTEGER n = 0;
    SQLLEN length = 0;
    Check(SQLGetData(stmt_, static_cast<SQLUSMALLINT>(column), SQL_C_SLONG, &n, sizeof n, &length),
          "katalóg");
    return length == SQL_NULL_DATA ? 0 : n;
  }
  SQLHSTMT Handle() const { return stmt_; }

 private:
  OdbcConnection& c_;
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

// A catalogue argument: a name as it is (no search pattern), or none.
struct Name {
  explicit Name(const std::string& name) : wide(ToWide(name)) {}
  // A null pointer means no restriction to the catalogue functions, while an empty string would
  // ask for tables without a schema. The pointer leads into `wide`, so the Name must outlive the
  // call that uses it.
  SQLWCHAR* Data() { return wide.empty() ? nullptr : reinterpret_cast<SQLWCHAR*>(wide.data()); }
  SQLSMALLINT Length() const { return static_cast<SQLSMALLINT>(wide.size()); }
  std::u16string wide;
};

// The server's spelling of `name` among its tables and views of `schema` ("" any).
std::optional<std::pair<std::string, std::string>> FindTable(OdbcConnection& c, const std::string& schema,
                                                             const std::string& name) {
  Catalogue t(c);
  Name s(schema);
  std::u16string types = u"TABLE,VIEW";
  t.Check(SQLTablesW(t.Handle(), nullptr, 0, s.Data(), s.Length(), nullptr, 0,
                     reinterpret_cast<SQLWCHAR*>(types.data()), static_cast<SQLSMALLINT>(types.size())),
          "zoznam tabuliek");
  std::optional<std::pair<std::string, std::string>> found;
  while (t.Fetch()) {
    std::pair<std::string, std::string> table{t.Text(2), t.Text(3)};
    // An exact match ends the search, but one that differs in case is only remembered, since the
    // exact name may still follow. Looking for "orders" among "ORDERS" and then "orders" gives the
    // second; with "ORDERS" and "Orders" alone, the first.
    if (table.second == name)
      return table;
    if (!found && text::EqualsNoCase(table.second, name))
      found = table;
  }
  return found;
}

// Identity columns that SQLColumns does not tell by their type or default: the driver's
// description of a result column says whether the server numbers it.
void MarkNumbered(OdbcConnection& c, ServerTable& table) {
  // The condition lets no row through, yet the result still has its columns described.
  OdbcStatement s(c, "SELECT * FROM " + ServerName(table) + " WHERE 1 = 0");
  s.Execute();
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    SQLLEN numbered = SQL_FALSE;
    // Result columns count from 1, so column i of the table is i + 1 here; this relies on SELECT *
    // giving the columns in the order SQLColumns listed them. A failed query of the attribute
    // leaves the flag as it was, and a flag already set is not cleared.
    if (SQL_SUCCEEDED(SQLColAttribute(s.Handle(), static_cast<SQLUSMALLINT>(i + 1),
                                      SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &numbered)) &&
        numbered == SQL_TRUE)
      table.columns[i].identity = true;
  }
}

// Whether a foreign key refers to the table; a driver that cannot tell answers yes.
bool IsReferenced(OdbcConnection& c, const ServerTable& table) {
  try {
    Catalogue references(c);
    Name s(table.schema), n(table.name);
    // With only the primary key's table given, the function lists the foreign keys of other tables
    // that point to it, so a single row settles the question.
    references.Check(SQLForeignKeysW(references.Handle(), nullptr, 0, s.Data(), s.Length(), n.Data(),
                                     n.Length(), nullptr, 0, nullptr, 0, nullptr, 0),
                     "cudzie kľúče");
    return references.Fetch();
  } catch (const Error&) {
    // Yes is the cautious answer: MayHoldDelete then does not batch deletes, and each row gets the
    // server's own verdict.
    return true;
  }
}

}  // namespace

std::vector<std::string> ListTables(OdbcConnection& c) {
  Catalogue t(c);
  std::u16string types = u"TABLE,VIEW";
  t.Check(SQLTablesW(t.Handle(), nullptr, 0, nullptr, 0, nullptr, 0,
                     reinterpret_cast<SQLWCHAR*>(types.data()), static_cast<SQLSMALLINT>(types.size())),
          "zoznam tabuliek");
  std::vector<std::string> tables;
  while (t.Fetch()) {
    const std::string schema = t.Text(2);
    tables.push_back((schema.empty() ? "" : schema + ".") + t.Text(3));
  }
  return tables;
}

std::string QuoteIdentifier(const std::string& name) {
  std::string out = "\"";
  for (const char ch : name) {
    // Each quote is written twice, so a"b becomes "a""b" and cannot end the identifier early.
    out += ch;
    if (ch == '"')
      out += '"';
  }
  return out + "\"";
}

std::string ServerName(const ServerTable& table) {
  // Schema and name are quoted apart; quoted together, the dot would become part of one
  // identifier.
  return (table.schema.empty() ? "" : QuoteIdentifier(table.schema) + ".") + QuoteIdentifier(table.name);
}

ServerTable DescribeTable(OdbcConnection& c, const std::string& link, const std::string& source) {
  // The first dot divides the name: "public.orders" gives schema "public" and name "orders", while
  // "orders" leaves the schema empty, which lets FindTable look in all of them.
  const auto dot = source.find('.');
  const std::string schema = dot == std::string::npos ? "" : source.substr(0, dot);
  const std::string name = dot == std::string::npos ? source : source.substr(dot + 1);
  const auto found = FindTable(c, schema, name);
  if (!found)
    throw Error(kJetTableNotFound, "Tabuľka '" + source + "' pripojenej tabuľky '" + link +
                                       "' sa v zdroji ODBC '" + c.Source() + "' nenašla.");
  ServerTable table;
  table.schema = found->first;
  table.name = found->second;
  {
    Catalogue columns(c);
    Name s(table.schema), n(table.name);
    columns.Check(
        SQLColumnsW(columns.Handle(), nullptr, 0, s.Data(), s.Length(), n.Data(), n.Length(), nullptr, 0),
        "stĺpce tabuľky");
    while (columns.Fetch()) {
      ServerColumn column;
      // The numbers are positions in the SQLColumns result. They are read in ascending order
      // because ODBC drivers need not support going back to an earlier column with SQLGetData.
      column.name = columns.Text(4);
      column.data_type = static_cast<SQLSMALLINT>(columns.Number(5));
      column.type_name = columns.Text(6);
      column.size = columns.Number(7);
      column.digits = static_cast<int>(columns.Number(9));
      column.required = columns.Number(11) == SQL_NO_NULLS;
      // A type counts as numbered with "serial" anywhere in its name, as in "bigserial", but a
      // default only when it starts with "nextval(".
      const std::string default_value = columns.Text(13);
      // Serial and identity columns: the server's own numbering.
      column.identity =
          text::FindNoCase(text::ToUtf32(column.type_name), U"serial") != std::u32string::npos ||
          text::FindNoCase(text::ToUtf32(default_value), U"nextval(") == 0;
      table.columns.push_back(std::move(column));
    }
  }
  MarkNumbered(c, table);
  Catalogue keys(c);
  Name s(table.schema), n(table.name);
  keys.Check(SQLPrimaryKeysW(keys.Handle(), nullptr, 0, s.Data(), s.Length(), n.Data(), n.Length()),
             "primárny kľúč tabuľky");
  // Pairs of the column's place in the key and its index in table.columns. Sorting compares the
  // place first: (2, 0) and (1, 3) become (1, 3), (2, 0), so the key is {3, 0}. A table without a
  // primary key leaves it empty.
  std::vector<std::pair<long, std::size_t>> key;
  while (keys.Fetch()) {
    const std::string column = keys.Text(4);
    const long sequence = keys.Number(5);
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      if (table.columns[i].name == column)
        key.emplace_back(sequence, i);
    }
  }
  std::sort(key.begin(), key.end());
  for (const auto& [sequence, index] : key)
    table.key.push_back(index);
  table.referenced = IsReferenced(c, table);
  return table;
}

}  // namespace halv::dao::odbc
