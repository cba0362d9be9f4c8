#pragma once

// Counts the statements that the connections opened from now on start, by the first words of
// their SQL, through SQLite's trace hook: a test sees how many INSERTs carried its rows.

#include <sqlite3.h>

#include <map>
#include <string>

namespace halv::testing {

class StatementCount {
 public:
  StatementCount() {
    current_ = this;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Register));
  }
  StatementCount(const StatementCount&) = delete;
  StatementCount& operator=(const StatementCount&) = delete;
  ~StatementCount() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Register));
    current_ = nullptr;
  }

  // The statements started so far whose SQL holds `part`.
  int Containing(const std::string& part) const {
    int n = 0;
    for (const auto& [sql, count] : started_) {
      if (sql.find(part) != std::string::npos)
        n += count;
    }
    return n;
  }

  // The statements started so far whose SQL begins with `head`.
  int Of(const std::string& head) const {
    int n = 0;
    for (const auto& [sql, count] : started_) {
      if (sql.compare(0, head.size(), head) == 0)
        n += count;
    }
    return n;
  }

 private:
  static int Register(sqlite3* db, const char**, const void*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Started, nullptr);
    return SQLITE_OK;
  }
  static int Started(unsigned, void*, void*, void* sql) {
    if (current_ != nullptr)
      ++current_->started_[static_cast<const char*>(sql)];
    return 0;
  }

  static inline StatementCount* current_ = nullptr;
  std::map<std::string, int> started_;
};

}  // namespace halv::testing
