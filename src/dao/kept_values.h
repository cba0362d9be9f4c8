#pragma once

// Which stored values a row-by-row copy (the value read as its field's type, assigned to a field
// of a table, the row added) would put into the other table exactly as they are. Such rows can
// be copied by SQL without reading their values, and come out the same. Internal to the engine.

#include <cstdint>
#include <vector>

#include "dao/field_type.h"

struct sqlite3;
struct sqlite3_value;

namespace halv::dao {

// Whether the copy keeps the stored `value` of a field of type `type` unchanged in a field of
// the same type and the size of `type`. Null is kept: a column that requires a value refuses
// it by the file's own rule, in either way of copying.
bool KeptAsStored(sqlite3_value* value, const JetType& type);

// What the SQL function halv_kept_row reads and tells of one copy, passed to it as a pointer
// of type kKeptRowsPointer.
struct KeptRows {
  std::vector<JetType> columns;  // the types of the values after the row's rowid
  int64_t last_rowid = 0;        // of the last row that passed
  bool differed = false;         // a row held a value the copy would change
};
inline constexpr const char* kKeptRowsPointer = "halv_kept_rows";

// halv_kept_row(pointer, rowid, value, ...) answers 1 for a row whose values KeptAsStored keeps
// and notes its rowid; for any other row it fails the statement and notes that a value differed.
void RegisterKeptRow(sqlite3* db);

}  // namespace halv::dao
