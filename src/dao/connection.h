#pragma once

// One open database file: the SQLite connection, the hold that marks the file as in use in the
// Windows namespace, and the implicit transaction that groups writes through recordsets.
// Internal to the engine.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

struct sqlite3;

namespace halv::dao {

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

  // Closes open recordsets, commits pending writes, closes the file, then lets go of the hold.
  void Close();

  // Recordset writes go into one transaction that the first write opens ...
  void BeginImplicit();
  // ... and that ends here: at DBEngine.Idle, recordset Close, database Close, and before any
  // statement runs on its own.
  void CommitImplicit();
  bool InImplicit() const { return implicit_; }
  // Counts the implicit transactions begun, so that what was read in one is known to be current.
  uint64_t TransactionSerial() const { return transaction_serial_; }

  // The rows of at most one append batch wait at a time; the next statement that could see them
  // writes them first (Statement calls FlushPendingFor before each step), as do commits.
  void SetPending(AppendBatch* batch);
  bool IsPending(const AppendBatch* batch) const { return pending_ == batch; }
  void Forget(AppendBatch* batch);
  void FlushPending() {
    if (pending_ != nullptr && !flushing_)
      WritePending();
  }
  // Before `statement` runs: only a statement that could see the waiting rows needs them written.
  void FlushPendingFor(const Statement& statement) {
    if (pending_ != nullptr && !flushing_ && Observes(statement))
      WritePending();
  }

  // The schema under which the database file `path` (a Windows path of the namespace) is
  // attached for linked tables: attached and held like the main file on first use, "main" for
  // the main file itself. Throws when the file is missing or no database of ours.
  std::string Attach(const std::string& path);
  // Lets go of an attached file that no link needs any more; one still read stays attached
  // until the database closes.
  void Detach(const std::string& path);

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
  Connection(platform::Env& env, std::string path) : env_(env), path_(std::move(path)) {}
  void OpenFile(bool create);
  void WritePending();
  bool Observes(const Statement& statement) const;
  [[noreturn]] void ThrowClosed() const;

  platform::Env& env_;
  std::string path_;
  std::unique_ptr<platform::FileHold> hold_;
  sqlite3* db_ = nullptr;
  int language_ = 0;
  bool read_only_ = false;
  bool implicit_ = false;
  uint64_t transaction_serial_ = 0;
  AppendBatch* pending_ = nullptr;
  bool flushing_ = false;
  uint64_t schema_generation_ = 0;
  std::set<Recordset*> recordsets_;
  struct Attached {
    std::filesystem::path host;
    std::string schema;
    std::unique_ptr<platform::FileHold> hold;
  };
  std::vector<Attached> attached_;
  int attached_count_ = 0;  // names the schemas
};

}  // namespace halv::dao
