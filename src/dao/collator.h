#pragma once

// The comparison behind each "JET_xxxx" collation, one implementation per system: ICU's collator
// on Linux, the system's own (CompareStringEx) on Windows. Both compare as Jet does: letters and
// accents count, letter case does not ("ČAJ" = "čaj" ≠ "caj"), in the order of the language.
// Texts are UTF-8. Nothing here knows SQLite; collation.cpp hands these functions to it.

namespace halv::dao {

// The comparison state of `language` (a Windows language id that HasCollation accepts), or null
// when the system cannot give that order.
void* OpenCollator(int language);
// <0, 0 or >0 as the text a (la bytes) sorts before, with or after b (lb bytes).
int CompareWithCollator(void* collator, int la, const void* a, int lb, const void* b);
void CloseCollator(void* collator);

}  // namespace halv::dao
