#pragma once

// halvdb on an ODBC source ("ODBC;DRIVER=...;..."): a database of its own in a fresh temporary
// folder, with every table of the source linked under its own name, so that `tables` and `sql`
// see the server as the system's Jet SQL sees it. The folder goes with the view.

#include <filesystem>
#include <memory>
#include <string>

#include "dao/engine.h"
#include "platform/env.h"

namespace halv::halvdb {

// Whether halvdb's FILE is an ODBC connect text rather than a file.
bool IsOdbcSource(const std::string& file);

class ServerView {
 public:
  // Throws halv::Error naming the source (without its password) when it cannot be reached.
  ServerView(dao::DBEngine& engine, platform::Env& env, const std::string& connect);
  ServerView(const ServerView&) = delete;
  ServerView& operator=(const ServerView&) = delete;
  ~ServerView();

  dao::Database& Db() { return *db_; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<dao::Database> db_;
};

}  // namespace halv::halvdb
