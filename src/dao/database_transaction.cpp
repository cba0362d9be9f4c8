#include <sqlite3.h>

#include "dao/connection.h"
#include "dao/database.h"
#include "dao/errors.h"

// The caller's transaction is SQLite's own BEGIN ... COMMIT on the connection: the implicit
// transaction of recordset writes does not begin while it is open, and a statement's savepoint
// nests in it. Every virtual table that is written in it is part of it, so an ODBC source commits
// or rolls back with it (see odbc/odbc_sources.cpp for one first reached in it).

namespace halv::dao {

void Database::BeginTrans() {
  Connection& c = *connection_;
  if (in_transaction_)
    throw InvalidOperation("transakcia databázy " + c.Path() + " je už otvorená");
  // Writes grouped before it are not the caller's to undo.
  c.CommitImplicit();
  c.Exec("BEGIN");
  in_transaction_ = true;
}

void Database::CommitTrans() {
  Connection& c = *connection_;
  if (!in_transaction_)
    throw InvalidOperation("databáza " + c.Path() + " nemá otvorenú transakciu");
  in_transaction_ = false;
  try {
    c.FlushPending();
    c.Exec("COMMIT");
  } catch (const Error&) {
    // SQLite keeps a transaction whose commit failed; the caller expects all or nothing.
    if (!sqlite3_get_autocommit(c.Handle()))
      sqlite3_exec(c.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void Database::Rollback() {
  if (!in_transaction_)
    return;
  in_transaction_ = false;
  Connection& c = *connection_;
  if (!c.IsOpen())
    return;  // closing the file ended it
  try {
    c.FlushPending();  // rows still waiting in a batch go with the rest
  } catch (const Error&) {
    // They are undone all the same.
  }
  if (!sqlite3_get_autocommit(c.Handle()))
    sqlite3_exec(c.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace halv::dao
