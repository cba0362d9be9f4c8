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

#include "platform/env.h"

struct sqlite3;

namespace halv::dao {

class Recordset;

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
  sqlite3* Handle() const;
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

  platform::Env& env_;
  std::string path_;
  std::unique_ptr<platform::FileHold> hold_;
  sqlite3* db_ = nullptr;
  int language_ = 0;
  bool read_only_ = false;
  bool implicit_ = false;
  uint64_t schema_generation_ = 0;
  std::set<Recordset*> recordsets_;
};

}  // namespace halv::dao
