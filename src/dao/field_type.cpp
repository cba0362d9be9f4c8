/*
 * Translates between three spellings of a column type: the DAO number with its size, the declared
 * type kept in the file, and the names Jet DDL accepts. TypeFromDdl takes many synonyms, while
 * TypeFromDeclared knows little more than the names DeclaredType writes. A new type therefore
 * needs an entry in both of those, or columns written with it would read back as no Jet type.
 */
#include "dao/field_type.h"

#include <cstdlib>

#include "dao/constants.h"

namespace halv::dao {
namespace {

constexpr int kDefaultTextSize = 255;
constexpr int kDefaultBinarySize = 510;

// Changes only ASCII letters, so the result doesn't depend on the process locale.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

int StorageSize(int type) {
  switch (type) {
    case dbBoolean:
    case dbByte:
      return 1;
    case dbInteger:
      return 2;
    case dbLong:
    case dbSingle:
      return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate:
      return 8;
    case dbGUID:
      return 16;
    // Types with a length of their own (text, binary) and the unbounded ones (memo, long binary)
    // give 0.
    default:
      return 0;
  }
}

bool IsTextType(int type) {
  return type == dbText || type == dbMemo;
}

JetType TypeFromDeclared(std::string_view declared) {
  const std::string d = Upper(declared);
  const auto open = d.find('(');
  // Without a parenthesis `open` is npos and substr takes the whole text. "text(50)" becomes
  // "TEXT(50)", open is 4, the base is "TEXT", and atoi reads 50 and stops at the closing
  // parenthesis.
  const std::string base = d.substr(0, open);
  int size = 0;
  if (open != std::string::npos)
    size = std::atoi(d.c_str() + open + 1);
  struct Entry {
    const char* name;
    int type;
  };
  static const Entry kEntries[] = {
      {"BIT", dbBoolean},   {"BYTE", dbByte},
      {"SHORT", dbInteger}, {"LONG", dbLong},
      {"COUNTER", dbLong},  {"CURRENCY", dbCurrency},
      {"SINGLE", dbSingle}, {"DOUBLE", dbDouble},
      {"DATETIME", dbDate}, {"TEXT", dbText},
      {"LONGTEXT", dbMemo}, {"MEMO", dbMemo},
      {"BINARY", dbBinary}, {"LONGBINARY", dbLongBinary},
      {"GUID", dbGUID},
  };
  for (const Entry& e : kEntries) {
    if (base == e.name) {
      // A missing, zero or unreadable size falls back to the default, so "TEXT" and "TEXT(0)" both
      // give 255. The other types ignore a size in parentheses and take their storage size.
      if (e.type == dbText)
        return {dbText, size > 0 ? size : kDefaultTextSize};
      if (e.type == dbBinary)
        return {dbBinary, size > 0 ? size : kDefaultBinarySize};
      return {e.type, StorageSize(e.type)};
    }
  }
  // The base must match an entry in full: "INTEGER", though a DDL name, ends here as {0, 0}.
  return {};
}

std::string DeclaredType(const JetType& t) {
  switch (t.type) {
    case dbBoolean:
      return "BIT";
    case dbByte:
      return "BYTE";
    case dbInteger:
      return "SHORT";
    case dbLong:
      // A counter also has the type dbLong and so comes out as LONG; JetType has no place for that
      // mark, and the caller must carry it separately.
      return "LONG";
    case dbCurrency:
      return "CURRENCY";
    case dbSingle:
      return "SINGLE";
    case dbDouble:
      return "DOUBLE";
    case dbDate:
      return "DATETIME";
    case dbText:
      return "TEXT(" + std::to_string(t.size > 0 ? t.size : kDefaultTextSize) + ")";
    // A memo is declared LONGTEXT, Jet's synonym, because a declared type without "TEXT" in it
    // would let SQLite turn texts that look like numbers into numbers.
    case dbMemo:
      return "LONGTEXT";
    case dbBinary:
      return "BINARY(" + std::to_string(t.size > 0 ? t.size : kDefaultBinarySize) + ")";
    case dbLongBinary:
      return "LONGBINARY";
    case dbGUID:
      return "GUID";
    // An unknown type, 0 included, gives an empty declaration, not an error.
    default:
      return "";
  }
}

std::optional<JetType> TypeFromDdl(std::string_view name, std::optional<int> size, bool& counter) {
  const std::string n = Upper(name);
  // Cleared before any match, so the caller's old value can't survive for another type or an
  // unknown name.
  counter = false;
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* x : names) {
      if (n == x)
        return true;
    }
    return false;
  };
  if (is({"TEXT", "CHAR", "VARCHAR", "CHARACTER", "STRING", "ALPHANUMERIC", "NCHAR", "NVARCHAR"})) {
    // Only an absent size gets the default here; a given one is passed on unchecked. The size is
    // used just for text and binary, so LONG with a size of 10 still gives 4.
    return JetType{dbText, size.value_or(kDefaultTextSize)};
  }
  if (is({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT"}))
    return JetType{dbMemo, 0};
  if (is({"BYTE", "TINYINT", "INTEGER1"}))
    return JetType{dbByte, 1};
  if (is({"SHORT", "SMALLINT", "INTEGER2"}))
    return JetType{dbInteger, 2};
  // INTEGER is the four-byte type in DDL, while the DAO constant dbInteger is the two-byte one
  // that SHORT names.
  if (is({"LONG", "INT", "INTEGER", "INTEGER4"}))
    return JetType{dbLong, 4};
  if (is({"COUNTER", "AUTOINCREMENT", "IDENTITY"})) {
    counter = true;
    return JetType{dbLong, 4};
  }
  if (is({"CURRENCY", "MONEY"}))
    return JetType{dbCurrency, 8};
  if (is({"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"}))
    return JetType{dbSingle, 4};
  if (is({"DOUBLE", "FLOAT", "FLOAT8", "NUMBER", "NUMERIC", "IEEEDOUBLE"}))
    return JetType{dbDouble, 8};
  if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"}))
    return JetType{dbDate, 8};
  if (is({"BIT", "YESNO", "LOGICAL", "LOGICAL1", "BOOLEAN"}))
    return JetType{dbBoolean, 1};
  if (is({"GUID", "UNIQUEIDENTIFIER"}))
    return JetType{dbGUID, 16};
  if (is({"BINARY", "VARBINARY"}))
    return JetType{dbBinary, size.value_or(kDefaultBinarySize)};
  if (is({"LONGBINARY", "OLEOBJECT", "GENERAL", "IMAGE"}))
    return JetType{dbLongBinary, 0};
  return std::nullopt;
}

}  // namespace halv::dao
