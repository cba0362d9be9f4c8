#pragma once

// The ODBC links of one database connection: the full connect texts they were made with (kept
// in memory only; the file stores them without the password), the server connections they share
// (one per connect text, so that one transaction spans every linked table of one source), and
// the virtual tables in the temp schema that show the linked tables to SQL. Internal to the
// engine; used from the connection's thread.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/error.h"

struct sqlite3;

namespace halv::dao::odbc {

class OdbcConnection;

class Sources {
 public:
  // Makes the "halv_odbc" module known to `db`, whose texts compare in the order of `language`.
  Sources(sqlite3* db, int language);
  Sources(const Sources&) = delete;
  Sources& operator=(const Sources&) = delete;
  ~Sources();

  // Remembers the connect text that the link `link` was made with, password and all, for as
  // long as this connection lasts.
  void Remember(const std::string& link, const std::string& connect);
  // Drops the link's virtual table and what was remembered of it.
  void Forget(const std::string& link);

  // The name in the temp schema of the virtual table showing `source` of the ODBC source of
  // `stored` (the connect text as the file keeps it, "ODBC;..."), made on first use. The text
  // remembered for the link is used when it is `stored` with its password. Throws when the
  // source cannot be reached or has no such table.
  std::string Table(const std::string& link, const std::string& stored, const std::string& source);

  // For the module: what the virtual table numbered `id` shows, and the shared connection to
  // its source, connected on first use.
  struct Link {
    std::string name;
    std::string connect;  // after "ODBC;"
    std::string source;
    std::string table;         // its name in the temp schema
    std::string server_table;  // as the server's SQL names it, once the table is made
    bool whole_deletes = false;
  };
  const Link* Find(int id) const;
  // For the module: the server's name of the table that the link numbered `id` shows, and
  // whether all its rows may go by one server statement (the table takes writes, and no key of
  // another table refers to its rows).
  void Described(int id, std::string server_table, bool whole_deletes);
  // Deletes every row of the server table behind the virtual table `table` (its name in the temp
  // schema) by one server statement, inside the server's part of the transaction when there is
  // one, and answers how many went; nothing when the rows must go one by one instead: the table
  // is not a server's, takes no writes, a key refers to its rows (each refusal is then the
  // row's own), or the
  // engine's transaction has no part on that server yet (it would not end the server's). Throws,
  // naming the link, when the server fails it; the server's rows are then as they were.
  std::optional<long> DeleteAll(const std::string& table);
  int Language() const { return language_; }
  std::shared_ptr<OdbcConnection> Connect(const std::string& connect);
  // The engine's error behind a virtual table that could not be made, for Table to throw, or
  // behind a call of the module that failed on the server, for the statement to throw.
  void Failed(const Error& e) { failure_ = e; }
  // The error kept by Failed when SQLite reports it with `message` (the engine may map one
  // failure more than once).
  std::optional<Error> FailureFor(const std::string& message) const;

  // While a statement without dbFailOnError runs, its inserts into server tables whose server
  // leaves out the rows that break a key may be held and sent many rows to a server statement:
  // such a statement keeps the rows that go in and answers for the rest, as Jet does row by row.
  // Turned on before the statement steps, off after it (which forgets what FinishStatement
  // would have answered).
  void DeferInserts(bool on);
  bool DefersInserts() const { return defer_inserts_; }
  // Sends what the statement still holds and answers how many of its held rows the servers left
  // out. Throws, naming the link, when sending them failed, also when that was before (as the
  // statement's savepoint was released, where the failure could not be reported).
  long FinishStatement();
  // For the module: held rows that a server left out, and the failure of sending held rows.
  void LeftOut(long rows) { left_out_ += rows; }
  void SendFailed(const Error& e) { send_failure_ = e; }

 private:
  sqlite3* db_;
  int language_;
  std::map<std::string, std::string> remembered_;  // folded link name, connect text
  std::map<int, Link> links_;
  int next_id_ = 0;
  std::map<std::string, std::weak_ptr<OdbcConnection>> connections_;
  std::optional<Error> failure_;
  bool defer_inserts_ = false;
  long left_out_ = 0;
  std::optional<Error> send_failure_;
};

}  // namespace halv::dao::odbc
