#include "dao/collation.h"

// Written against SQLite's extension interface: the engine compiles it with SQLITE_CORE and so
// calls SQLite directly; the loadable extension (sqlite_ext/) compiles it without, and every call
// goes through the routines of the program that loaded it, whose SQLite owns the connection.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "dao/collator.h"

namespace halv::dao {
namespace {

// Czech, Slovak, German and the general order.
constexpr int kLanguages[] = {0x0405, 0x041B, 0x0407, 0x0409};

void Needed(void*, sqlite3* db, int, const char* name) {
  const std::string_view n(name);
  if (n.size() != 8 || n.substr(0, 4) != "JET_")
    return;
  const int language = static_cast<int>(std::strtol(name + 4, nullptr, 16));
  if (!HasCollation(language))
    return;
  void* collator = OpenCollator(language);
  if (collator == nullptr)
    return;
  sqlite3_create_collation_v2(db, name, SQLITE_UTF8, collator, CompareWithCollator, CloseCollator);
}

}  // namespace

bool HasCollation(int language) {
  return std::find(std::begin(kLanguages), std::end(kLanguages), language) != std::end(kLanguages);
}

std::string CollationName(int language) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "JET_%04X", static_cast<unsigned>(language));
  return buf;
}

void RegisterCollations(sqlite3* db) {
  sqlite3_collation_needed(db, nullptr, Needed);
}

}  // namespace halv::dao
