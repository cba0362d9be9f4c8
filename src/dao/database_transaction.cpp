#include <sqlite3.h>

#include "dao/connection.h"
#include "dao/constants.h"
#include "dao/database.h"
#include "dao/errors.h"
#include "dao/links.h"

// The caller's transaction is SQLite's own BEGIN ... COMMIT on the connection: the implicit
// transaction of recordset writes does not begin while it is open, and a statement's savepoint
// nests in it. SQLite makes every virtual table that is written part of it (xBegin ... xCommit),
// so an ODBC source commits or rolls back with it.

namespace halv::dao {

void Database::BeginTrans() {
  Connection& c = *connection_;
  if (in_transaction_)
    throw InvalidOperation("transakcia databázy " + c.Path() + " je už otvorená");
  // Writes grouped before it are not the caller's to undo.
  c.CommitImplicit();
  // SQLite begins a virtual table's part of a transaction (xBegin) only for a table that was
  // there when the transaction began; one made in it would write its server on its own. So the
  // tables of the ODBC links are made first.
  for (const LinkInfo& link : ListLinks(c)) {
    if (link.attributes != dbAttachedODBC)
      continue;
    try {
      ResolveLink(c, link);
    } catch (const Error&) {
      // The statements that use an unreachable source or a missing table fail with its error.
    }
  }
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
