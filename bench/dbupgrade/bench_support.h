#pragma once

// What the database upgrade benchmarks share: a scratch namespace, the clock, peak memory and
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

namespace halv::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The peak resident memory since the last reset, in kB (Linux: VmHWM of /proc/self/status).
inline long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::atol(line.c_str() + 6);
  }
  return -1;
}

inline void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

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
