#pragma once

// A transaction of the connection's own whose relations are checked at its commit, not per
// statement: rows that refer to each other may be written or deleted in any order. It commits
// all or, left without Commit, rolls everything back. Internal to the engine.

#include <sqlite3.h>

#include "dao/connection.h"
#include "dao/errors.h"

namespace halv::dao {

class DeferredTransaction {
 public:
  // Ends the implicit transaction first: this one runs on its own.
  explicit DeferredTransaction(Connection& c) : c_(c) {
    c_.CommitImplicit();
    c_.Exec("BEGIN");
    c_.Exec("PRAGMA defer_foreign_keys = ON");
  }
  DeferredTransaction(const DeferredTransaction&) = delete;
  DeferredTransaction& operator=(const DeferredTransaction&) = delete;
  // SQLite may have rolled it back already (a full disk); a failing commit leaves it open.
  ~DeferredTransaction() {
    if (!committed_ && !sqlite3_get_autocommit(c_.Handle()))
      sqlite3_exec(c_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // A failure that cost the transaction throws even where it was caught as a row's.
  void CheckOpen() const {
    if (sqlite3_get_autocommit(c_.Handle()))
      throw DiskIo(c_.Path());
  }
  // Throws when a relation is broken at the end; the transaction then rolls back.
  void Commit() {
    c_.Exec("COMMIT");
    committed_ = true;
  }

 private:
  Connection& c_;
  bool committed_ = false;
};

}  // namespace halv::dao
