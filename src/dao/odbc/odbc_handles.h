#pragma once

// The ODBC handles (unixODBC on Linux, the system's odbc32 on Windows), each freed by the object
// that owns it, and the driver's diagnostics as the engine's errors. A connection is used from
// one thread. Internal to the engine.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dao/odbc/odbc_api.h"
#include "platform/error.h"

namespace halv::dao::odbc {

// UTF-8 and ODBC's wide characters (UTF-16 with unixODBC).
std::u16string ToWide(std::string_view utf8);
std::string FromWide(std::u16string_view wide);

class OdbcStatement;

// One connection to an ODBC source. Its transaction is explicit: autocommit is off from the
// first Begin until Commit or Rollback ends it.
class OdbcConnection {
 public:
  // Connects with `connect`, the text after "ODBC;". Throws naming the source without its
  // password, with the driver's own words.
  explicit OdbcConnection(const std::string& connect);
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;
  ~OdbcConnection();

  SQLHDBC Handle() const { return dbc_; }
  // The connect text as Jet writes it ("ODBC;..."), without its password, for messages.
  const std::string& Source() const { return source_; }
  // Whether the source is a PostgreSQL server, whose SQL inserts many rows to a statement and
  // leaves out those that break a key (ON CONFLICT DO NOTHING).
  bool IsPostgreSql() const { return postgresql_; }

  // The error for a failed call on `handle` (of ODBC's `type`): `what` failed on this source,
  // followed by the driver's diagnostics. The password never shows, even when a driver repeats
  // the connect text.
  Error Failure(SQLSMALLINT type, SQLHANDLE handle, std::string_view what) const;

  bool InTransaction() const { return in_transaction_; }
  // Connects again when the server has dropped the connection (restarted, or the session
  // ended) and no transaction is open; inside one, its work is gone with the connection, and
  // that is the failure of the statement that meets it. Throws as the constructor does.
  void Revive();
  // Revives the connection first.
  void Begin();
  // Both end the transaction and turn autocommit back on; Rollback never throws.
  void Commit();
  void Rollback();
  // Runs SQL without parameters (savepoints).
  void Exec(const std::string& sql);
  // The statement of `sql` (named `shown` in failures, as OdbcStatement), prepared on first use
  // and kept for the next ones while the connection lasts: the writes of rows run the same few
  // texts over and over.
  OdbcStatement& Prepared(const std::string& sql, const std::string& shown);
  // The numbers of the savepoints open on the server in this transaction, which the tables of
  // this source keep together.
  std::set<int>& Savepoints() { return savepoints_; }

  // Writes that a table holds back to send together (see odbc_vtab.cpp); `owner` tells whose
  // they are. They go to the server before any other statement runs on this connection and
  // before its transaction commits; a rollback, of the transaction or to one of its savepoints,
  // drops them unsent.
  void Hold(const void* owner, std::function<void(OdbcConnection&)> send);
  const void* HeldBy() const { return held_by_; }
  // Sends what is held now. Its failure is thrown, and the transaction can no longer commit:
  // the statement that wrote it may have ended as done.
  void SendHeld();
  void DropHeld();

 private:
  // Connects the handle; throws when the source refuses.
  void Open(const std::string& connect);
  // Whether the driver knows the connection to be lost.
  bool Dead() const;
  // What SQLGetInfo answers for `type`, "" when the driver does not tell.
  std::string Info(SQLUSMALLINT type) const;

  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  std::string connect_;  // as connected, password and options and all
  std::string source_;
  std::string secret_;
  bool connected_ = false;
  bool postgresql_ = false;
  bool in_transaction_ = false;
  std::set<int> savepoints_;
  std::map<std::string, std::unique_ptr<OdbcStatement>> prepared_;
  const void* held_by_ = nullptr;
  std::function<void(OdbcConnection&)> held_;
  std::optional<Error> lost_;  // what kept held writes from the server in this transaction
};

// A prepared statement of a connection. Parameters are texts (or Null), which the server SQL
// casts where the column wants another type; results are read column by column.
class OdbcStatement {
 public:
  // `shown` is the statement as its failures name it, when `sql` wraps it in more ("" `sql`).
  OdbcStatement(OdbcConnection& c, const std::string& sql, const std::string& shown = "");
  OdbcStatement(const OdbcStatement&) = delete;
  OdbcStatement& operator=(const OdbcStatement&) = delete;
  ~OdbcStatement();

  // Sets parameter `index` (from 1) for the next run.
  void Bind(int index, std::optional<std::string> utf8);
  // Runs the statement; throws the driver's error.
  void Execute();
  // Runs it and answers the SQLSTATE of a failure ("" on success), for callers that tell a
  // broken key from other failures; any other failure than a constraint's throws.
  std::string ExecuteState();
  // The rows that its last run wrote.
  long RowCount();
  bool Fetch();
  // Ends reading the result; the statement can run again.
  void Close();
  // Column `column` (from 1) of the current row: as UTF-8 text, as the driver's plain characters
  // (numbers), or as a timestamp; nothing for Null.
  std::optional<std::string> Text(int column);
  std::optional<std::string> Chars(int column);
  std::optional<SQL_TIMESTAMP_STRUCT> Timestamp(int column);

  SQLHSTMT Handle() const { return stmt_; }
  // The error of the last failed call on this statement.
  Error Failure(std::string_view what) const;

 private:
  void BindParameters();

  OdbcConnection& c_;
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
  std::string sql_;
  struct Parameter {
    std::u16string text;
    SQLLEN length = SQL_NULL_DATA;
  };
  std::vector<Parameter> parameters_;
};

// Whether an SQLSTATE is that of a broken key or rule (class 23, integrity constraint violation).
bool IsConstraintState(std::string_view state);

}  // namespace halv::dao::odbc
