/*
 * Gives each ODBC link a virtual table in the temp schema and lets links with the same connect
 * text share one server connection. Table registers the link under a number, and the module uses
 * that number to find the link and describe its server table while SQLite creates it. Failures
 * inside the module are kept here, because SQLite passes on only a message. Around a statement,
 * DeferInserts opens a period of held inserts and FinishStatement sends them and settles the count
 * and the failure.
 */
#include "dao/odbc/odbc_sources.h"

#include <sqlite3.h>

#include "dao/errors.h"
#include "dao/links.h"
#include "dao/odbc/odbc_handles.h"
#include "dao/odbc/odbc_vtab.h"
#include "dao/sql_lexer.h"
#include "platform/text.h"

namespace halv::dao::odbc {
namespace {

constexpr std::size_t kOdbcPrefix = 5;  // "ODBC;"

// Whether the temp schema still has `table`: a transaction rolled back takes the virtual tables
// made in it along.
bool InTempSchema(sqlite3* db, const std::string& table) {
  sqlite3_stmt* s = nullptr;
  bool found = false;
  // A query that fails counts as a missing table, which makes Table create it anew.
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM temp.sqlite_schema WHERE type = 'table' AND name = ?", -1, &s,
                         nullptr) == SQLITE_OK &&
      sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK)
    found = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_finalize(s);
  return found;
}

}  // namespace

Sources::Sources(sqlite3* db, int language) : db_(db), language_(language) {
  RegisterModule(db, this);
}

Sources::~Sources() = default;

void Sources::Remember(const std::string& link, const std::string& connect) {
  remembered_[text::FoldCase(link)] = connect;
}

void Sources::Forget(const std::string& link) {
  const std::string folded = text::FoldCase(link);
  remembered_.erase(folded);
  for (auto l = links_.begin(); l != links_.end(); ++l) {
    if (text::FoldCase(l->second.name) != folded)
      continue;
    const std::string drop = "DROP TABLE IF EXISTS temp." + QuoteName(l->second.table);
    sqlite3_exec(db_, drop.c_str(), nullptr, nullptr, nullptr);
    links_.erase(l);
    // The erased iterator cannot be advanced, and Table keeps no more than one entry to a name.
    return;
  }
}

std::string Sources::Table(const std::string& link, const std::string& stored, const std::string& source) {
  const std::string folded = text::FoldCase(link);
  std::string connect = stored;
  // The remembered text counts only if it differs from the stored one in the password at most; a
  // link since pointed elsewhere uses its stored text.
  if (const auto r = remembered_.find(folded);
      r != remembered_.end() && SafeConnect(r->second) == SafeConnect(stored))
    connect = r->second;
  connect = connect.substr(std::min(kOdbcPrefix, connect.size()));
  for (const auto& [id, l] : links_) {
    if (text::FoldCase(l.name) != folded)
      continue;
    if (l.connect == connect && l.source == source && InTempSchema(db_, l.table))
      return l.table;
    // Forget also erases the remembered text, so it is put back with the prefix cut off above. The
    // loop has to end here, as the entry it stands on is gone.
    Forget(link);
    Remember(link, "ODBC;" + connect);
    break;
  }
  const int id = ++next_id_;
  // Entered before the CREATE below, during which the module looks the number up; a failed CREATE
  // takes it out again.
  links_[id] = Link{link, connect, source, link, {}, false};
  const std::string create =
      "CREATE VIRTUAL TABLE temp." + QuoteName(link) + " USING halv_odbc(" + std::to_string(id) + ")";
  char* message = nullptr;
  if (sqlite3_exec(db_, create.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string detail = message != nullptr ? message : "";
    sqlite3_free(message);
    links_.erase(id);
    if (failure_) {
      const Error failure = *failure_;
      failure_.reset();
      if (failure.Number() == kJetTableNotFound)
        throw failure;  // it names the link already
      throw Error(failure.Number(), "Pripojená tabuľka '" + link + "': " + failure.Description());
    }
    throw EngineFailure(SafeConnect(stored), detail);
  }
  // SQLite asks a virtual table to begin (xBegin) only when it was there before the transaction
  // did; one made inside it is part of it all the same, and is told to sync, commit or roll
  // back. So the server's transaction begins now, and its writes go with the rest.
  if (!sqlite3_get_autocommit(db_))
    Connect(connect)->Begin();
  return link;
}

std::optional<Error> Sources::FailureFor(const std::string& message) const {
  // Compared by message, so an older failure is not taken for the one SQLite reports now. It stays
  // kept, as the same failure may be asked for again.
  if (failure_ && failure_->Description() == message)
    return failure_;
  return std::nullopt;
}

void Sources::DeferInserts(bool on) {
  defer_inserts_ = on;
  left_out_ = 0;
  send_failure_.reset();
}

long Sources::FinishStatement() {
  try {
    for (const auto& [connect, weak] : connections_) {
      if (const auto c = weak.lock())
        c->SendHeld();
    }
  } catch (const Error&) {
    // A failure noted by SendFailed names the link, so it is thrown below, after the state is
    // reset, in place of the one caught.
    if (!send_failure_)
      throw;
  }
  // Both are copied out first, because DeferInserts(false) clears them.
  const long left_out = left_out_;
  const std::optional<Error> failure = send_failure_;
  DeferInserts(false);
  if (failure)
    throw *failure;
  return left_out;
}

const Sources::Link* Sources::Find(int id) const {
  const auto l = links_.find(id);
  return l == links_.end() ? nullptr : &l->second;
}

void Sources::Described(int id, std::string server_table, bool whole_deletes) {
  if (const auto l = links_.find(id); l != links_.end()) {
    l->second.server_table = std::move(server_table);
    l->second.whole_deletes = whole_deletes;
  }
}

std::optional<long> Sources::DeleteAll(const std::string& table) {
  for (const auto& [id, l] : links_) {
    if (l.table != table)
      continue;
    if (!l.whole_deletes)
      return std::nullopt;
    const std::shared_ptr<OdbcConnection> c = Connect(l.connect);
    const bool in_transaction = c->InTransaction();
    // Run now, the delete would be committed on the server at once, and a rollback of the engine's
    // transaction could not bring the rows back.
    if (!sqlite3_get_autocommit(db_) && !in_transaction)
      return std::nullopt;
    try {
      // Held inserts go before the savepoint, so undoing a failed delete does not undo them.
      c->SendHeld();
      c->Revive();
      // Outside a transaction autocommit makes the single DELETE whole or void by itself. Inside
      // one, the savepoint confines a failure to this statement.
      if (in_transaction)
        c->Exec("SAVEPOINT halv_all");
      OdbcStatement s(*c, "DELETE FROM " + l.server_table);
      s.Execute();
      const long deleted = s.RowCount();
      if (in_transaction)
        c->Exec("RELEASE SAVEPOINT halv_all");
      return deleted;
    } catch (const Error& e) {
      if (in_transaction) {
        try {
          c->Exec("ROLLBACK TO SAVEPOINT halv_all");
          // Rolling back to a savepoint leaves it open, so it is released as well.
          c->Exec("RELEASE SAVEPOINT halv_all");
        } catch (const Error&) {
          // Lost with the connection: the transaction cannot commit.
        }
      }
      throw Error(e.Number(), "Pripojená tabuľka '" + l.name + "': " + e.Description());
    }
  }
  return std::nullopt;
}

std::shared_ptr<OdbcConnection> Sources::Connect(const std::string& connect) {
  // Held weakly: the connection closes when its last user lets go. A failed attempt leaves an
  // empty entry, and the next call tries again.
  if (auto shared = connections_[connect].lock())
    return shared;
  auto made = std::make_shared<OdbcConnection>(connect);
  connections_[connect] = made;
  return made;
}

}  // namespace halv::dao::odbc
