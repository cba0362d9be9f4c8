#pragma once

// What the database upgrade benchmarks share besides support/measure.h: a scratch namespace and
// the bare SQLite reference.

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "dao/collation.h"
#include "support/measure.h"

namespace halv::bench {

// A fresh namespace root with its drive C.
inline std::filesystem::path NewRoot() {
  std::random_device random;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("halv-bench-" + std::to_string(random()));
  std::filesystem::create_directories(root / "drive_c");
  return root;
}

inline void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(2);
  }
}

// Opens a database file of ours in bare SQLite, with its collations.
inline sqlite3* OpenRaw(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
  dao::RegisterCollations(db);
  return db;
}

}  // namespace halv::bench
