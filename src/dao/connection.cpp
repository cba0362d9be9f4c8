#include "dao/connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "dao/append_batch.h"
#include "dao/collation.h"
#include "dao/errors.h"
#include "dao/jet/jet_shadow.h"
#include "dao/kept_values.h"
#include "dao/odbc/odbc_sources.h"
#include "dao/recordset.h"
#include "dao/sql_lexer.h"
#include "dao/statement.h"
#include "util/utf8_path.h"

namespace halv::dao {
namespace {
namespace fs = std::filesystem;

// The URI that opens the host file `host` for reading only: every byte but the plain ones
// escaped, so that no "?", "#" or "%" of the path reads as a part of the URI. A Windows path
// ("C:/..." or "//server/share/...") gets the "/" that puts it after an empty authority.
std::string ReadOnlyUri(const std::filesystem::path& host) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string path = util::GenericUtf8Path(host);
  std::string uri = path.starts_with('/') ? "file://" : "file:///";
  for (const char ch : path) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                       ch == '/' || ch == '.' || ch == '_' || ch == '-' || ch == '~';
    if (plain) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0x0F];
    }
  }
  return uri + "?mode=ro";
}

constexpr const char* kCatalogueColumns =
    "SELECT (SELECT count(*) FROM pragma_table_info('MSysObjects', 'main') WHERE lower(name) IN "
    "('name', 'type', 'flags', 'connect', 'foreignname')) = 5 AND (SELECT count(*) FROM "
    "pragma_table_info('MSysProperties', 'main') WHERE lower(name) IN ('name', 'type', 'value')) = 3";

}  // namespace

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
  // A genuine Jet or ACE file is read through its shadow, a database of ours, and never written.
  fs::path file = hold_->HostPath();
  if (!create && jet::IsGenuineFile(file)) {
    file = jet::ShadowOf(env_, path_, file);
    read_only_ = true;
  }
  // URI file names let a linked file be attached for reading only ("?mode=ro").
  const int flags =
      (read_only_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
  const int rc = sqlite3_open_v2(util::Utf8Path(file).c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    Close();
    throw rc == SQLITE_NOTADB ? NotDatabase(path_) : EngineFailure(path_, sqlite3_errstr(rc));
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  RegisterCollations(db_);
  RegisterKeptRow(db_);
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
      // The engine reads and writes its catalogue by these columns: a file whose catalogue
      // lacks one of them is damaged, and would fail later with an error about a column.
      Statement catalogue(*this, kCatalogueColumns);
      if (!catalogue.Step() || catalogue.Int(0) != 1)
        throw NotDatabase(path_);
    } catch (const Error& e) {
      Close();
      if (e.Number() == kJetNotDatabase)
        throw NotDatabase(path_);
      throw;
    }
  }
  Exec("PRAGMA foreign_keys = ON");
}

Connection::Connection(platform::Env& env, std::string path) : env_(env), path_(std::move(path)) {}

Connection::~Connection() {
  try {
    Close();
  } catch (const Error&) {
    // A destructor cannot report; Close reports to those who call it.
  }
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
    // A statement still alive would keep SQLite from closing the file, and with it the file's
    // descriptor and locks. Every one is the engine's own: it ends here, and a later step of
    // it finds the database closed.
    while (statements_ != nullptr)
      statements_->Finalize();
    if (sqlite3_close(db_) != SQLITE_OK)
      throw EngineFailure(path_, sqlite3_errmsg(db_));
    db_ = nullptr;
    implicit_ = false;
    lost_.reset();
  }
  // Only now: the linked tables that SQLite has just let go of used it.
  odbc_sources_.reset();
  attached_.clear();
  hold_.reset();
}

void Connection::BeginImplicit() {
  if (lost_)
    throw *lost_;
  if (!implicit_ && sqlite3_get_autocommit(Handle())) {
    Exec("BEGIN");
    implicit_ = true;
    ++transaction_serial_;
  }
}

void Connection::CommitImplicit() {
  if (!implicit_)
    return;
  try {
    FlushPending();
  } catch (const Error&) {
    if (!lost_)
      throw;  // the transaction goes on
  }
  if (lost_) {
    // Nothing of it is left to commit; the transaction ends with its loss told once more.
    const Error lost = *lost_;
    implicit_ = false;
    lost_.reset();
    throw lost;
  }
  try {
    Exec("COMMIT");
  } catch (const Error&) {
    // SQLite keeps the transaction only when another process holds the file: a later commit
    // tries again. Otherwise it is gone, and this failure tells so.
    if (sqlite3_get_autocommit(db_)) {
      implicit_ = false;
      lost_.reset();
    }
    throw;
  }
  implicit_ = false;
}

void Connection::StepFailed(int code) {
  if (!implicit_ || lost_)
    return;
  const bool rolled_back = sqlite3_get_autocommit(db_) != 0;
  if (!rolled_back && (code & 0xff) == SQLITE_CONSTRAINT)
    return;  // a row's own failure: SQLite undid that statement alone
  const Error failure = MapError(*this, code, {});
  if (!rolled_back) {
    if (!LosesTransaction(failure))
      return;
    // SQLite undid only the failing statement, but what the transaction wrote before it was
    // written to a disk that has just failed. It is given up as SQLite gives it up otherwise,
    // so that such a failure always means the same to those who meet it.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  lost_ = failure;
}

void Connection::RefuseWhileLost(const Statement& statement) const {
  if (statement.Writes())
    throw *lost_;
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
  // The rows of a lost transaction are dropped: their first write is refused, and the batch
  // forgets its rows when writing them fails.
  const bool drop = lost_.has_value();
  flushing_ = true;
  try {
    batch->Write();
  } catch (const Error&) {
    flushing_ = false;
    if (!drop)
      throw;
    return;
  } catch (...) {
    flushing_ = false;
    throw;
  }
  flushing_ = false;
}

platform::FileId Connection::MainIdentity() {
  if (!main_id_)
    main_id_ = env_.FileIdentity(path_);
  return *main_id_;
}

std::string Connection::Attach(const std::string& path) {
  Handle();
  if (!env_.FileExists(path))
    throw FileNotFound(path);
  const platform::FileId id = env_.FileIdentity(path);
  if (id == MainIdentity())
    return "main";
  for (const Attached& a : attached_) {
    if (a.id == id)
      return a.schema;
  }
  // SQLite attaches only outside a transaction.
  CommitImplicit();
  Attached a;
  a.id = id;
  a.read_only = std::find(read_only_files_.begin(), read_only_files_.end(), id) != read_only_files_.end();
  a.hold = env_.HoldFile(path);
  a.schema = "jet_link_" + std::to_string(++attached_count_);
  fs::path file = a.hold->HostPath();
  if (jet::IsGenuineFile(file)) {
    file = jet::ShadowOf(env_, path, file);
    a.read_only = true;
  }
  Statement attach(*this, "ATTACH ? AS " + QuoteName(a.schema));
  attach.Bind(1, Value(a.read_only ? ReadOnlyUri(file) : util::Utf8Path(file)));
  attach.Step();
  bool ours = false;
  try {
    Statement id_of(*this, "PRAGMA " + QuoteName(a.schema) + ".application_id");
    ours = id_of.Step() && id_of.Int(0) == kApplicationId;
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
  if (db_ == nullptr || !env_.FileExists(path))
    return;
  const platform::FileId id = env_.FileIdentity(path);
  for (auto a = attached_.begin(); a != attached_.end(); ++a) {
    if (a->id != id)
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

void Connection::ReachReadOnly(const std::string& path) {
  Handle();
  if (!env_.FileExists(path))
    throw FileNotFound(path);
  const platform::FileId id = env_.FileIdentity(path);
  if (id == MainIdentity())
    throw InvalidOperation("databáza '" + path + "' je otvorená databáza, nie súbor pripojených tabuliek");
  for (auto a = attached_.begin(); a != attached_.end(); ++a) {
    if (a->id == id && !a->read_only) {
      // Attached again on its next use, then for reading only.
      CommitImplicit();
      Exec("DETACH " + QuoteName(a->schema));
      attached_.erase(a);
      break;
    }
  }
  if (std::find(read_only_files_.begin(), read_only_files_.end(), id) == read_only_files_.end())
    read_only_files_.push_back(id);
}

bool Connection::AttachedReadOnly(const std::string& schema) const {
  for (const Attached& a : attached_) {
    if (a.schema == schema)
      return a.read_only;
  }
  return false;
}

odbc::Sources& Connection::OdbcSources() {
  if (!odbc_sources_)
    odbc_sources_ = std::make_unique<odbc::Sources>(Handle(), language_);
  return *odbc_sources_;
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
