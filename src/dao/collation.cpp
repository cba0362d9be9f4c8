#include "dao/collation.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <cstdio>
#include <cstdlib>

#include "dao/errors.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

constexpr int kGeneral = 0x0409;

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

int LanguageOfLocale(std::string_view locale) {
  if (locale.empty())
    return kGeneral;
  const std::string folded = text::FoldCase(locale);
  const auto at = folded.find("langid=");
  if (at == std::string::npos)
    throw InvalidLocale(locale);
  const char* start = folded.c_str() + at + 7;
  char* end = nullptr;
  const long language = std::strtol(start, &end, 0);
  if (end == start || IcuLocale(static_cast<int>(language)) == nullptr)
    throw InvalidLocale(locale);
  return static_cast<int>(language);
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
