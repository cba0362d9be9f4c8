#pragma once

// Text comparison as Jet compares: without regard to letter case, with regard to accents, in
// the order of the database's language. Each language is an SQLite collation "JET_xxxx"
// (xxxx the Windows language id in hexadecimal) that the text columns of a file name, so a file
// compares by its own language also when another database reads it. The sqlite3 program reads
// them through the loadable extension of sqlite_ext/, made from collation.cpp as the engine is.

#include <string>
#include <string_view>

struct sqlite3;

namespace halv::dao {

// The language id of a Jet locale text (";LANGID=0x0405;CP=1250;COUNTRY=0"); an empty text is
// the general order (0x0409). Throws for a language without a collation here.
int LanguageOfLocale(std::string_view locale);

// Whether the engine has a collation for the language.
bool HasCollation(int language);

// "JET_0405".
std::string CollationName(int language);

// Makes every "JET_xxxx" collation available to the connection when a statement first needs it.
void RegisterCollations(sqlite3* db);

}  // namespace halv::dao
