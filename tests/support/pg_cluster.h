#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "support/child_process.h"

namespace halv::testing {

class ClusterWatch;

// A throwaway PostgreSQL 15 cluster for one test binary: initdb into a fresh temporary folder as the
// user "postgres" when the binary runs as root (PostgreSQL refuses root), listening on a Unix socket
// in that folder and on a free loopback port, with password authentication (scram-sha-256) for the
// role "halv" (password from Password()) owning the database "halv". The constructor also writes an
// odbcinst.ini naming the psqlODBC Unicode driver by its path into the folder and sets ODBCSYSINI to
// it, so no system-wide DSN or driver entry is needed. Stopped with `pg_ctl stop -m fast` and removed
// in the destructor, whatever the outcome; a guard process does the same when the binary dies
// without running it (see cluster_watch.h). Throws std::runtime_error carrying the server log's tail
// when it cannot start.
class PgCluster {
 public:
  PgCluster();
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;
  // "DRIVER={HalvPostgreSQL};SERVER=127.0.0.1;PORT=<port>;DATABASE=<db>;UID=halv;PWD=<password>"
  std::string ConnectText(const std::string& database = "halv") const;
  // Runs `sql` (a script, one statement after another) with psql -X -q -At -v ON_ERROR_STOP=1 as
  // "halv" on `database`; returns its output as psql writes it, each row a line ending in "\n" and
  // its fields joined by "|"; throws std::runtime_error with psql's stderr when it fails.
  std::string Psql(const std::string& sql, const std::string& database = "halv") const;
  int Port() const;
  const std::string& Password() const;
  const std::filesystem::path& Folder() const;
  // Ends every other session of `database` (pg_terminate_backend), for dropped-connection tests;
  // they are gone when it returns.
  void TerminateSessions(const std::string& database = "halv") const;
  void Stop();  // the server down, for server-down tests; Start() brings it back
  void Start();

 private:
  // Runs `sql` as the cluster's superuser over the Unix socket.
  std::string Admin(const std::string& sql) const;
  // Stops the server if it runs and deletes the folder; never throws.
  void Remove() noexcept;

  Account account_;
  std::string password_;
  std::filesystem::path folder_;
  std::filesystem::path data_;
  int port_ = 0;
  std::unique_ptr<ClusterWatch> watch_;
};

// The cluster of this test binary, started on first use and stopped at exit: start a server once
// per test binary, not once per test.
PgCluster& SharedPgCluster();

}  // namespace halv::testing
