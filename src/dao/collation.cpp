#include "dao/collation.h"

// Written against SQLite's extension interface: the engine compiles it with SQLITE_CORE and so
// calls SQLite directly; the loadable extension (sqlite_ext/) compiles it without, and every call
// goes through the routines of the program that loaded it, whose SQLite owns the connection.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3

#include <unicode/ucol.h>

#include <cstdio>
#include <cstdlib>

namespace halv::dao {
namespace {

// The ICU locale of each language the engine knows.
const char* IcuLocale(int language) {
  switch (language) {
    case 0x0405:
      return "cs";
    case 0x041B:
      return "sk";
    case 0x0407:
      return "de";
    case 0x0409:
      return "";  // the general order is the root collation
    default:
      return nullptr;
  }
}

int Compare(void* collator, int la, const void* a, int lb, const void* b) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(static_cast<UCollator*>(collator), static_cast<const char*>(a),
                                              la, static_cast<const char*>(b), lb, &status);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

void Destroy(void* collator) {
  ucol_close(static_cast<UCollator*>(collator));
}

void Needed(void*, sqlite3* db, int, const char* name) {
  const std::string_view n(name);
  if (n.size() != 8 || n.substr(0, 4) != "JET_")
    return;
  const int language = static_cast<int>(std::strtol(name + 4, nullptr, 16));
  const char* locale = IcuLocale(language);
  if (locale == nullptr)
    return;
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open(locale, &status);
  if (U_FAILURE(status))
    return;
  // Secondary strength: letters and accents count, letter case does not ("ČAJ" = "čaj" ≠ "caj").
  ucol_setStrength(collator, UCOL_SECONDARY);
  sqlite3_create_collation_v2(db, name, SQLITE_UTF8, collator, Compare, Destroy);
}

}  // namespace

bool HasCollation(int language) {
  return IcuLocale(language) != nullptr;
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
