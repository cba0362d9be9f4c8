#include "dao/connection.h"

#include <sqlite3.h>

#include <vector>

#include "dao/append_batch.h"
#include "dao/collation.h"
#include "dao/errors.h"
#include "dao/recordset.h"
#include "dao/sql_lexer.h"
#include "dao/statement.h"

namespace halv::dao {

std::shared_ptr<Connection> Connection::Open(platform::Env& env, const std::string& path) {
  if (!env.FileExists(path))
    throw FileNotFound(path);
  std::shared_ptr<Connection> c(new Connection(env, path));
  c->OpenFile(false);
  return c;
}

std::shared_ptr<Connection> Connection::Create(platform::Env& env, const std::string& path, int language) {
  if (env.FileExists(path))
    throw DatabaseExists(path);
  // SQLite takes an empty file for a new database; creating it through the namespace keeps the
  // Windows rules (folders, names) in one place and gives the hold a file to hold.
  env.WriteFile(path, "");
  std::shared_ptr<Connection> c(new Connection(env, path));
  try {
    c->language_ = language;
    c->OpenFile(true);
  } catch (...) {
    c->Close();
    try {
      env.DeleteFile(path);
    } catch (const Error&) {
      // The half-made file stays; the original failure is the one to report.
    }
    throw;
  }
  return c;
}

void Connection::OpenFile(bool create) {
  // Nothing here asks SQLite how much memory it uses, and keeping count takes a lock at every
  // allocation. SQLite accepts this only before its first use; later it keeps counting.
  static const int kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  static_cast<void>(kNoMemoryStatistics);
  hold_ = env_.HoldFile(path_);
  read_only_ = (env_.GetFileAttributes(path_) & platform::kAttrReadOnly) != 0;
  const int flags = (read_only_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(hold_->HostPath().c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    Close();
    throw rc == SQLITE_NOTADB ? NotDatabase(path_) : EngineFailure(path_, sqlite3_errstr(rc));
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  RegisterCollations(db_);
  if (create) {
    Exec("PRAGMA application_id = " + std::to_string(kApplicationId));
    Exec("PRAGMA user_version = " + std::to_string(language_));
  } else {
    // Reading the header is the first access to the file: here a file that is no database shows.
    try {
      Statement id(*this, "PRAGMA application_id");
      id.Step();
      if (id.Int(0) != kApplicationId)
        throw NotDatabase(path_);
      Statement version(*this, "PRAGMA user_version");
      version.Step();
      language_ = static_cast<int>(version.Int(0));
    } catch (const Error& e) {
      Close();
      if (e.Number() == kJetNotDatabase)
        throw NotDatabase(path_);
      throw;
    }
  }
  Exec("PRAGMA foreign_keys = ON");
}

Connection::~Connection() {
  Close();
}

void Connection::ThrowClosed() const {
  throw DatabaseClosed(path_);
}

void Connection::Close() {
  if (db_ != nullptr) {
    // Closing a recordset untracks it, so walk a copy.
    const std::vector<Recordset*> open(recordsets_.begin(), recordsets_.end());
    for (Recordset* r : open) {
      try {
        r->Close();
      } catch (const Error&) {
        // The file closes all the same; SQLite rolls back what it could not commit.
      }
    }
    if (implicit_) {
      try {
        CommitImplicit();
      } catch (const Error&) {
        // The file closes all the same; SQLite rolls back what it could not commit.
      }
    }
    sqlite3_close(db_);
    db_ = nullptr;
  }
  attached_.clear();
  hold_.reset();
}

void Connection::BeginImplicit() {
  if (!implicit_ && sqlite3_get_autocommit(Handle())) {
    Exec("BEGIN");
    implicit_ = true;
    ++transaction_serial_;
  }
}

void Connection::CommitImplicit() {
  if (!implicit_)
    return;
  FlushPending();
  implicit_ = false;
  if (!sqlite3_get_autocommit(Handle()))
    Exec("COMMIT");
}

void Connection::SetPending(AppendBatch* batch) {
  if (pending_ != batch)
    FlushPending();
  pending_ = batch;
}

void Connection::Forget(AppendBatch* batch) {
  if (pending_ == batch)
    pending_ = nullptr;
}

bool Connection::Observes(const Statement& statement) const {
  return statement.MayObserve(pending_->Schema(), pending_->Table());
}

void Connection::WritePending() {
  AppendBatch* batch = pending_;
  pending_ = nullptr;
  flushing_ = true;
  try {
    batch->Write();
  } catch (...) {
    flushing_ = false;
    throw;
  }
  flushing_ = false;
}

std::string Connection::Attach(const std::string& path) {
  Handle();
  if (!env_.FileExists(path))
    throw FileNotFound(path);
  const std::filesystem::path host = env_.HostPath(path).lexically_normal();
  if (host == hold_->HostPath().lexically_normal())
    return "main";
  for (const Attached& a : attached_) {
    if (a.host == host)
      return a.schema;
  }
  // SQLite attaches only outside a transaction.
  CommitImplicit();
  Attached a;
  a.host = host;
  a.hold = env_.HoldFile(path);
  a.schema = "jet_link_" + std::to_string(++attached_count_);
  Statement attach(*this, "ATTACH ? AS " + QuoteName(a.schema));
  attach.Bind(1, Value(a.hold->HostPath().string()));
  attach.Step();
  bool ours = false;
  try {
    Statement id(*this, "PRAGMA " + QuoteName(a.schema) + ".application_id");
    ours = id.Step() && id.Int(0) == kApplicationId;
  } catch (const Error&) {
    // Not readable as a database: the same answer.
  }
  if (!ours) {
    Exec("DETACH " + QuoteName(a.schema));
    throw NotDatabase(path);
  }
  attached_.push_back(std::move(a));
  return attached_.back().schema;
}

void Connection::Detach(const std::string& path) {
  if (db_ == nullptr)
    return;
  const std::filesystem::path host = env_.HostPath(path).lexically_normal();
  for (auto a = attached_.begin(); a != attached_.end(); ++a) {
    if (a->host != host)
      continue;
    try {
      CommitImplicit();
      Exec("DETACH " + QuoteName(a->schema));
    } catch (const Error&) {
      return;  // still read; it goes when the database closes
    }
    attached_.erase(a);
    return;
  }
}

long Connection::Changes() const {
  return sqlite3_changes(Handle());
}

void Connection::Exec(std::string_view sql) {
  Statement s(*this, sql);
  while (s.Step()) {
  }
}

}  // namespace halv::dao
