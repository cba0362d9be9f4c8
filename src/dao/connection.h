#pragma once

// One open database file: the SQLite connection, the hold that marks the file as in use in the
// Windows namespace, and the implicit transaction that groups writes through recordsets.
// Internal to the engine.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"
#include "platform/error.h"

struct sqlite3;

namespace halv::dao {

namespace odbc {
class Sources;
}

class AppendBatch;
class Recordset;
class Statement;

// The mark in the file header ("HJET") that tells our database files from other SQLite files.
inline constexpr int kApplicationId = 0x484A4554;

class Connection {
 public:
  // Opens an existing database file. The hold is taken before SQLite opens the file and let go
  // only after SQLite has closed it: closing the hold's descriptor any earlier would drop the
  // POSIX locks SQLite keeps on the file.
  static std::shared_ptr<Connection> Open(platform::Env& env, const std::string& path);
  // Creates an empty database file with the collation order `language` (no tables yet).
  static std::shared_ptr<Connection> Create(platform::Env& env, const std::string& path, int language);

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // The SQLite handle; throws when the database is closed.
  sqlite3* Handle() const {
    if (db_ == nullptr)
      ThrowClosed();
    return db_;
  }
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& Path() const { return path_; }
  int Language() const { return language_; }
  bool ReadOnly() const { return read_only_; }
  platform::Env& Env() const { return env_; }

  // Closes open recordsets, commits pending writes, finalizes the statements still alive,
  // closes the file, then lets go of the hold. Throws when SQLite does not close the file (it
  // stays open then, and so does the hold).
  void Close();

  // Recordset writes go into one transaction that the first write opens ...
  void BeginImplicit();
  // ... and that ends here: at DBEngine.Idle, recordset Close, database Close, and before any
  // statement runs on its own.
  void CommitImplicit();
  // SQLite gives up a transaction by itself after some failures (a full disk, a failing device,
  // no memory), and the engine gives it up after those that left it open: its writes are gone.
  // Until the implicit transaction ends, it is then lost: its waiting rows are dropped, every
  // write on the connection and BeginImplicit throw the failure again, and CommitImplicit throws
  // it once more as it ends the transaction. Nothing carries on as if the writes were there.
  //
  // Statement calls this after a step that answered SQLite's error `code`.
  void StepFailed(int code);
  bool InImplicit() const { return implicit_; }
  // Counts the implicit transactions begun, so that what was read in one is known to be current.
  uint64_t TransactionSerial() const { return transaction_serial_; }

  // The rows of at most one append batch wait at a time; the next statement that could see them
  // writes them first (Statement calls BeforeStep before each step), as do commits.
  void SetPending(AppendBatch* batch);
  bool IsPending(const AppendBatch* batch) const { return pending_ == batch; }
  void Forget(AppendBatch* batch);
  void FlushPending() {
    if (pending_ != nullptr && !flushing_)
      WritePending();
  }
  // Before `statement` runs: a write is refused while the transaction is lost, and only a
  // statement that could see the waiting rows needs them written.
  void BeforeStep(const Statement& statement) {
    if (lost_)
      RefuseWhileLost(statement);
    if (pending_ != nullptr && !flushing_ && Observes(statement))
      WritePending();
  }

  // The schema under which the database file `path` (a Windows path of the namespace) is
  // attached for linked tables: attached and held like the main file on first use, "main" for
  // the main file itself. A file is known by its identity, whatever path spells it. Throws when
  // the file is missing or no database of ours.
  std::string Attach(const std::string& path);
  // Lets go of an attached file that no link needs any more; one still read stays attached
  // until the database closes.
  void Detach(const std::string& path);
  // From now until the connection closes, the file `path` is attached for reading only (SQLite
  // refuses every write to it); attached already for writing, it is attached again. Throws for
  // the main file, which links cannot reach read-only, and when the file is missing or is still
  // being read.
  void ReachReadOnly(const std::string& path);
  // Whether `schema` is a file attached for reading only.
  bool AttachedReadOnly(const std::string& schema) const;

  // The ODBC sources that links of this connection reach, known from their first use until
  // the connection closes.
  odbc::Sources& OdbcSources();
  // Those sources, or none while no link has reached one.
  odbc::Sources* OdbcSourcesInUse() const { return odbc_sources_.get(); }

  // Runs SQL text without parameters (our own schema statements).
  void Exec(std::string_view sql);
  // Rows that the last statement changed.
  long Changes() const;

  // Counts the schema changes made through this connection, so that cached catalogues reload.
  uint64_t SchemaGeneration() const { return schema_generation_; }
  void SchemaChanged() { ++schema_generation_; }

  void Track(Recordset* recordset) { recordsets_.insert(recordset); }
  void Untrack(Recordset* recordset) { recordsets_.erase(recordset); }

 private:
  friend class Statement;  // links itself into statements_

  Connection(platform::Env& env, std::string path);
  void OpenFile(bool create);
  void WritePending();
  bool Observes(const Statement& statement) const;
  void RefuseWhileLost(const Statement& statement) const;
  [[noreturn]] void ThrowClosed() const;
  platform::FileId MainIdentity();

  platform::Env& env_;
  std::string path_;
  std::unique_ptr<platform::FileHold> hold_;
  sqlite3* db_ = nullptr;
  int language_ = 0;
  bool read_only_ = false;
  bool implicit_ = false;
  std::optional<Error> lost_;  // the failure that cost the implicit transaction
  uint64_t transaction_serial_ = 0;
  AppendBatch* pending_ = nullptr;
  bool flushing_ = false;
  uint64_t schema_generation_ = 0;
  std::set<Recordset*> recordsets_;
  Statement* statements_ = nullptr;  // the live ones, linked through them
  struct Attached {
    platform::FileId id;
    std::string schema;
    bool read_only = false;
    std::unique_ptr<platform::FileHold> hold;
  };
  std::vector<Attached> attached_;
  int attached_count_ = 0;  // names the schemas
  std::vector<platform::FileId> read_only_files_;
  std::optional<platform::FileId> main_id_;
  std::unique_ptr<odbc::Sources> odbc_sources_;
};

}  // namespace halv::dao
