#pragma once

// DBEngine: the entry to the database engine. Database files are SQLite files that carry a
// small Jet catalogue (MSysObjects, MSysProperties); every path is a Windows path of the
// namespace that `env` maps, and an open database holds its file there, so the Windows rules of
// files in use apply to it.

#include <memory>
#include <string>
#include <vector>

#include "dao/database.h"
#include "platform/env.h"

namespace halv::dao {

class Connection;

class DBEngine {
 public:
  explicit DBEngine(platform::Env& env) : env_(env) {}
  DBEngine(const DBEngine&) = delete;
  DBEngine& operator=(const DBEngine&) = delete;

  // Throws "not found" for a missing file and "Nerozpoznaný formát databázy" for a file that is
  // no database of ours.
  std::unique_ptr<Database> OpenDatabase(const std::string& path);
  // A new, empty database with the collating order of `locale` (dbLangCzech, ...); fails when
  // the file exists.
  std::unique_ptr<Database> CreateDatabase(const std::string& path, const std::string& locale);
  // Writes a compacted, complete copy of `source` to `destination` (which must not exist) with
  // the collating order of `locale` (the source's when empty). The source must be closed
  // everywhere, this process included, and stays unchanged.
  void CompactDatabase(const std::string& source, const std::string& destination,
                       const std::string& locale = "");
  // dbRefreshCache: writes everything pending of every open database to disk.
  void Idle(int action = 0);

 private:
  std::unique_ptr<Database> Track(std::shared_ptr<Connection> connection);

  platform::Env& env_;
  std::vector<std::weak_ptr<Connection>> open_;
};

}  // namespace halv::dao
