#include "dao/database.h"

#include <sqlite3.h>

#include <algorithm>

#include "dao/catalogue.h"
#include "dao/connection.h"
#include "dao/ddl.h"
#include "dao/deferred_transaction.h"
#include "dao/dml.h"
#include "dao/errors.h"
#include "dao/links.h"
#include "dao/odbc/odbc_sources.h"
#include "dao/sql_lexer.h"
#include "dao/statement.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::vector<std::string> seen;
  std::string out;
  for (const std::string& name : names) {
    if (std::find(seen.begin(), seen.end(), name) != seen.end())
      continue;
    seen.push_back(name);
    out += (out.empty() ? "" : ", ") + name;
  }
  return out;
}

// What one statement changes row by row reaches the file together with the rest or not at all.
// Left without Release, it undoes everything since it began.
class StatementSavepoint {
 public:
  explicit StatementSavepoint(Connection& c) : c_(c) { c_.Exec("SAVEPOINT jet_statement"); }
  StatementSavepoint(const StatementSavepoint&) = delete;
  StatementSavepoint& operator=(const StatementSavepoint&) = delete;
  ~StatementSavepoint() {
    if (released_)
      return;
    try {
      c_.Exec("ROLLBACK TO jet_statement");
      c_.Exec("RELEASE jet_statement");
    } catch (const Error&) {
      // The failure being reported is the statement's, not this one.
    }
  }
  void Release() {
    c_.Exec("RELEASE jet_statement");
    released_ = true;
  }

 private:
  Connection& c_;
  bool released_ = false;
};

// While a statement that leaves out the rows breaking a key or rule runs, the server tables it
// writes may send its rows many to a server statement; the rows that a server left out then
// count as not written, as Jet leaves them out row by row.
class HeldServerRows {
 public:
  HeldServerRows(Connection& c, bool skip) : sources_(skip ? c.OdbcSourcesInUse() : nullptr) {
    if (sources_ != nullptr)
      sources_->DeferInserts(true);
  }
  HeldServerRows(const HeldServerRows&) = delete;
  HeldServerRows& operator=(const HeldServerRows&) = delete;
  ~HeldServerRows() {
    if (sources_ != nullptr)
      sources_->DeferInserts(false);
  }
  // The rows of the statement that a server left out; throws when sending them failed.
  long Finish() { return sources_ != nullptr ? sources_->FinishStatement() : 0; }

 private:
  odbc::Sources* sources_;
};

// Changes the rows of an UPDATE or DELETE one at a time, leaving as they are those whose change
// would break a key, a rule or a relation; the number changed. A row that another row needs may
// be free once that one is gone (rows of one table that refer to each other), so the rows left
// are tried again, the other way round, until a round changes none.
long ChangeRowByRow(Connection& c, const TranslatedSql& t) {
  StatementSavepoint savepoint(c);
  std::vector<int64_t> rows;
  {
    Statement select(c, t.rows_select);
    select.BindAll(std::vector<Value>(t.parameters.begin() + static_cast<std::ptrdiff_t>(t.head_parameters),
                                      t.parameters.end()));
    while (select.Step())
      rows.push_back(select.Int(0));
  }
  Statement change(c, t.row_change);
  change.BindAll(std::vector<Value>(t.parameters.begin(),
                                    t.parameters.begin() + static_cast<std::ptrdiff_t>(t.row_parameters)));
  const int rowid = static_cast<int>(t.row_parameters) + 1;
  long changed = 0;
  for (std::size_t before = rows.size() + 1; !rows.empty() && rows.size() < before;) {
    before = rows.size();
    std::vector<int64_t> left;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      sqlite3_bind_int64(change.Handle(), rowid, *row);
      const int code = change.StepCode();
      if (code == SQLITE_DONE)
        changed += c.Changes();
      else if ((code & 0xff) == SQLITE_CONSTRAINT)
        left.push_back(*row);
      else
        throw MapError(c, code, t.sql, t.table);
      change.Reset();
    }
    rows = std::move(left);
  }
  savepoint.Release();
  return changed;
}

// The tables of `at`'s file with a relation to it.
std::vector<std::string> ReferringTables(Connection& c, const TableLocation& at) {
  Statement s(c, "SELECT m.name, f.\"table\" FROM " + QuoteName(at.schema) +
                     ".sqlite_schema AS m, pragma_foreign_key_list(m.name, ?) AS f WHERE m.type = 'table'");
  s.Bind(1, Value(at.schema));
  std::vector<std::string> tables;
  while (s.Step()) {
    if (text::EqualsNoCase(s.Text(1), at.table))
      tables.push_back(s.Text(0));
  }
  return tables;
}

// The tables that `at` has a relation to.
std::vector<std::string> ReferredTables(Connection& c, const TableLocation& at) {
  Statement s(c, "SELECT \"table\" FROM pragma_foreign_key_list(?, ?)");
  s.Bind(1, Value(at.table));
  s.Bind(2, Value(at.schema));
  std::vector<std::string> tables;
  while (s.Step())
    tables.push_back(s.Text(0));
  return tables;
}

// Whether the statement sets a referring column of relation `key` of the table `at`.
bool SetsKey(Connection& c, const TableLocation& at, int64_t key, const std::vector<std::string>& assigned) {
  Statement s(c, "SELECT \"from\" FROM pragma_foreign_key_list(?, ?) WHERE id = ?");
  s.Bind(1, Value(at.table));
  s.Bind(2, Value(at.schema));
  s.Bind(3, Value(static_cast<int32_t>(key)));
  while (s.Step()) {
    const std::string column = s.Text(0);
    if (std::any_of(assigned.begin(), assigned.end(),
                    [&](const std::string& a) { return text::EqualsNoCase(a, column); }))
      return true;
  }
  return false;
}

// The error of a statement that broke a relation of the table it writes, named after the end it
// broke: the table lacks a related row (3201) or other rows lack theirs in it (3200). SQLite
// tells neither, so the statement runs again with relations checked only at its end, the rows
// that then lack their related row tell which, and the run is undone. A row of the table itself
// lacks its related row in it because of its own new key when the statement writes that key,
// and because the row it refers to changed otherwise.
Error RelationError(Connection& c, TableResolver& tables, const TranslatedSql& t) {
  const auto at = tables.Table(t.table, false);
  if (!at)
    return MapError(c, SQLITE_CONSTRAINT_FOREIGNKEY, t.sql, t.table);
  // A linked table is named as the caller's database knows it, by the link's name: its source
  // table's name may mean another table there, or none. Related tables in the linked file are
  // named as that file names them.
  const auto link = FindLink(c, t.table);
  const std::string name = link ? link->name : at->table;
  std::vector<std::string> referred, referring;
  {
    // Never released: the run is undone, and, the savepoint being the outermost transaction,
    // the deferred checking ends with it.
    StatementSavepoint undo(c);
    c.Exec("PRAGMA defer_foreign_keys = ON");
    Statement again(c, t.sql);
    again.BindAll(t.parameters);
    again.StepCode();
    std::vector<std::string> checked = ReferringTables(c, *at);
    checked.insert(checked.begin(), at->table);
    for (std::size_t i = 0; i < checked.size(); ++i) {
      if (i > 0 && checked[i] == at->table)
        continue;
      Statement check(
          c, "PRAGMA " + QuoteName(at->schema) + ".foreign_key_check(" + QuoteName(checked[i]) + ")");
      while (check.Step()) {
        const std::string parent = check.Text(2);
        const bool in_itself = text::EqualsNoCase(parent, at->table);
        const bool own_key = i == 0 && (!in_itself || t.kind == TranslatedSql::Kind::kInsert ||
                                        SetsKey(c, *at, check.Int(3), t.assigned));
        if (own_key && t.kind != TranslatedSql::Kind::kDelete)
          referred.push_back(parent);
        else if (in_itself)
          referring.push_back(checked[i]);
      }
    }
  }
  if (!referred.empty() || t.kind == TranslatedSql::Kind::kInsert)
    return RelatedRecordRequired(name, Joined(referred.empty() ? ReferredTables(c, *at) : referred));
  if (referring.empty())
    referring = ReferringTables(c, *at);
  if (!referring.empty() || t.kind == TranslatedSql::Kind::kDelete)
    return RelatedRecordsExist(name, Joined(referring));
  return RelatedRecordRequired(name, Joined(ReferredTables(c, *at)));
}

}  // namespace

Database::Database(std::shared_ptr<Connection> connection)
    : connection_(connection), table_defs_(connection), relations_(connection), properties_(connection) {}

Database::~Database() {
  Close();
}

const std::string& Database::Name() const {
  return connection_->Path();
}

void Database::Close() {
  connection_->Close();
}

void Database::UseAsWorkCopy() {
  // Only the database's own file: the journal mode of a pragma without a schema would reach
  // every attached file too.
  connection_->Exec("PRAGMA main.synchronous = OFF");
  connection_->Exec("PRAGMA main.journal_mode = MEMORY");
}

void Database::ReachReadOnly(const std::string& path) {
  connection_->ReachReadOnly(path);
}

void Database::CheckIntegrity() {
  Statement check(*connection_, "PRAGMA main.quick_check(1)");
  if (!check.Step() || check.Text(0) != "ok")
    throw NotDatabase(connection_->Path());
}

void Database::Execute(const std::string& sql, int options, const std::vector<Value>& parameters) {
  Connection& c = *connection_;
  c.Handle();
  const std::vector<Token> tokens = Lex(sql, Dialect::kJet);
  if (tokens.front().kind == Token::Kind::kEnd)
    throw InvalidStatement(sql);
  // A statement runs on its own, so that with or without dbFailOnError it changes all or
  // nothing; the grouped writes of recordsets go to disk first.
  c.CommitImplicit();
  records_affected_ = 0;
  if (IsDdl(tokens)) {
    ExecuteDdl(c, tokens, sql);
    return;
  }
  LinkResolver tables(c);
  const bool skip = (options & dbFailOnError) == 0;
  const TranslatedSql t = TranslateStatement(tokens, sql, parameters, TranslateOptions{&tables, skip});
  if (t.kind == TranslatedSql::Kind::kSelect)
    throw SelectNotExecutable(sql);
  // Emptying a server's table is one statement for the server, not a read of every row and a
  // delete of each.
  if (odbc::Sources* sources = c.OdbcSourcesInUse(); sources != nullptr && t.whole_table) {
    const std::optional<TableLocation> at = tables.Table(t.table, true);
    if (at && at->schema == "temp") {
      if (const std::optional<long> deleted = sources->DeleteAll(at->table)) {
        records_affected_ = *deleted;
        return;
      }
    }
  }
  Statement s(c, t.sql);
  s.BindAll(t.parameters);
  int code = SQLITE_OK;
  {
    HeldServerRows held(c, skip);
    code = s.StepCode();
    if (code == SQLITE_DONE || code == SQLITE_ROW) {
      const long changes = c.Changes();
      records_affected_ = changes - held.Finish();
      return;
    }
  }
  if (code != SQLITE_CONSTRAINT_FOREIGNKEY)
    throw MapError(c, code, sql, t.table);
  // SQLite checks relations once the whole statement has run, and undoes all of it when one
  // breaks; OR IGNORE leaves out the rows that break a key or a rule, but not a relation. The
  // rows go one by one instead, or the statement fails naming the relation.
  s.Reset();
  if (!skip)
    throw RelationError(c, tables, t);
  if (t.kind == TranslatedSql::Kind::kInsert)
    records_affected_ = t.insert_select.empty() ? 0 : InsertRowByRow(t);
  else
    records_affected_ = ChangeRowByRow(c, t);
}

void Database::EmptyTables(const std::vector<std::string>& tables) {
  Connection& c = *connection_;
  c.Handle();
  LinkResolver resolver(c);
  std::vector<TableLocation> locations;
  for (const std::string& name : tables) {
    const std::optional<TableLocation> at = resolver.Table(name, true);
    if (!at)
      throw TableNotFound(name);
    locations.push_back(*at);
  }
  DeferredTransaction transaction(c);
  for (const TableLocation& at : locations)
    c.Exec("DELETE FROM " + QualifiedName(at.table, at.schema));
  transaction.Commit();
  records_affected_ = 0;
}

long Database::InsertRowByRow(const TranslatedSql& t) {
  Connection& c = *connection_;
  StatementSavepoint savepoint(c);
  Statement rows(c, t.insert_select);
  const std::vector<Value> head(t.parameters.begin(),
                                t.parameters.begin() + static_cast<std::ptrdiff_t>(t.head_parameters));
  const std::vector<Value> tail(t.parameters.begin() + static_cast<std::ptrdiff_t>(t.head_parameters),
                                t.parameters.end());
  rows.BindAll(tail);
  std::string marks;
  for (int i = 0; i < rows.ColumnCount(); ++i)
    marks += i > 0 ? ", ?" : "?";
  Statement insert(c, t.insert_head + " VALUES (" + marks + ")");
  insert.BindAll(head);
  const int first = static_cast<int>(head.size()) + 1;
  long written = 0;
  while (rows.Step()) {
    for (int i = 0; i < rows.ColumnCount(); ++i)
      insert.BindColumn(first + i, rows, i);
    const int code = insert.StepCode();
    insert.Reset();
    if (code == SQLITE_DONE)
      written += c.Changes();
    else if ((code & 0xff) != SQLITE_CONSTRAINT)
      throw MapError(c, code, t.sql, t.table);
  }
  savepoint.Release();
  return written;
}

std::unique_ptr<Recordset> Database::OpenRecordset(const std::string& source, int type,
                                                   const std::vector<Value>& parameters) {
  Connection& c = *connection_;
  c.Handle();
  if (type != dbOpenDynaset && type != dbOpenSnapshot) {
    throw NotSupported("typ recordsetu " + std::to_string(type));
  }
  const std::vector<Token> tokens = Lex(source, Dialect::kJet);
  std::string sql;
  std::vector<Value> bound;
  LinkResolver tables(c);
  if (tokens.front().Is("SELECT") || tokens.front().IsSymbol("(")) {
    TranslatedSql t = TranslateStatement(tokens, source, parameters, TranslateOptions{&tables, false});
    sql = std::move(t.sql);
    bound = std::move(t.parameters);
  } else if (const auto table = tables.Table(source, false)) {
    sql = "SELECT * FROM " + QualifiedName(table->table, table->schema);
  } else {
    throw TableNotFound(source);
  }
  return std::unique_ptr<Recordset>(new Recordset(connection_, std::move(sql), std::move(bound), type));
}

std::unique_ptr<TableDef> Database::CreateTableDef(std::string name) {
  connection_->Handle();
  return std::make_unique<TableDef>(std::move(name));
}

std::unique_ptr<Property> Database::CreateProperty(std::string name, int type, Value value) {
  connection_->Handle();
  return std::make_unique<Property>(std::move(name), type, std::move(value));
}

}  // namespace halv::dao
