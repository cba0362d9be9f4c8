#include <unicode/ucol.h>

#include "dao/collator.h"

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

}  // namespace

void* OpenCollator(int language) {
  const char* locale = IcuLocale(language);
  if (locale == nullptr)
    return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open(locale, &status);
  if (U_FAILURE(status))
    return nullptr;
  // Secondary strength: letters and accents count, letter case does not.
  ucol_setStrength(collator, UCOL_SECONDARY);
  return collator;
}

int CompareWithCollator(void* collator, int la, const void* a, int lb, const void* b) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(static_cast<UCollator*>(collator), static_cast<const char*>(a),
                                              la, static_cast<const char*>(b), lb, &status);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

void CloseCollator(void* collator) {
  ucol_close(static_cast<UCollator*>(collator));
}

}  // namespace halv::dao
