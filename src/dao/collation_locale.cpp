/*
 * Finds the number after "LANGID=" in a locale text, whatever its letter case, and returns it only
 * if a collation exists for it.
 */
#include <cstdlib>
#include <string>

#include "dao/collation.h"
#include "dao/errors.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

constexpr int kGeneral = 0x0409;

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
  // Base 0 reads "0x0405" and "1029" alike, stopping at the ";"; without digits, end stays at
  // start.
  const long language = std::strtol(start, &end, 0);
  if (end == start || !HasCollation(static_cast<int>(language)))
    throw InvalidLocale(locale);
  return static_cast<int>(language);
}

}  // namespace halv::dao
