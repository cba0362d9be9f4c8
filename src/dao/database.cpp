#include "dao/database.h"

#include <sqlite3.h>

#include <algorithm>

#include "dao/catalogue.h"
#include "dao/connection.h"
#include "dao/ddl.h"
#include "dao/dml.h"
#include "dao/errors.h"
#include "dao/links.h"
#include "dao/sql_lexer.h"
#include "dao/statement.h"

namespace halv::dao {
namespace {

std::string Names(const std::vector<ForeignKeyInfo>& keys, bool referenced) {
  std::vector<std::string> names;
  for (const ForeignKeyInfo& k : keys) {
    const std::string& name = referenced ? k.foreign_table : k.table;
    if (std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  }
  std::string out;
  for (const std::string& name : names)
    out += (out.empty() ? "" : ", ") + name;
  return out;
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

void Database::SkipDiskFlushes() {
  connection_->Exec("PRAGMA synchronous = OFF");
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
  Statement s(c, t.sql);
  s.BindAll(t.parameters);
  const int code = s.StepCode();
  if (code == SQLITE_CONSTRAINT_FOREIGNKEY && skip && t.kind == TranslatedSql::Kind::kInsert) {
    // SQLite leaves out the rows that break a key or a rule but not those without their related
    // row: the statement has changed nothing, and its rows go one by one instead.
    s.Reset();
    records_affected_ = t.insert_select.empty() ? 0 : InsertRowByRow(t);
    return;
  }
  if (code != SQLITE_DONE && code != SQLITE_ROW) {
    if (code == SQLITE_CONSTRAINT_FOREIGNKEY) {
      const auto table = FindTable(c, t.table);
      if (table && t.kind == TranslatedSql::Kind::kDelete) {
        throw RelatedRecordsExist(*table, Names(ListReferencing(c, *table), false));
      }
      if (table && t.kind == TranslatedSql::Kind::kInsert) {
        throw RelatedRecordRequired(*table, Names(ListForeignKeys(c, *table), true));
      }
      if (table) {
        // An update may break either end of a relation.
        const std::string parents = Names(ListForeignKeys(c, *table), true);
        const std::string children = Names(ListReferencing(c, *table), false);
        if (children.empty())
          throw RelatedRecordRequired(*table, parents);
        throw RelatedRecordsExist(*table, children);
      }
    }
    throw MapError(c, code, sql, t.table);
  }
  records_affected_ = c.Changes();
}

long Database::InsertRowByRow(const TranslatedSql& t) {
  Connection& c = *connection_;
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
  } else if (const auto table = FindTable(c, source)) {
    sql = "SELECT * FROM " + QuoteName(*table);
  } else if (const auto linked = tables.Linked(source)) {
    sql = "SELECT * FROM " + *linked + " AS " + QuoteName(source);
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
