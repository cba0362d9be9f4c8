#include "dao/kept_values.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <string_view>

#include "dao/constants.h"
#include "dao/convert.h"
#include "dao/statement.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

std::string_view TextOf(sqlite3_value* v) {
  return {reinterpret_cast<const char*>(sqlite3_value_text(v)),
          static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

// The form the file gives an amount written as the engine writes it: in units as a REAL, which
// the column's NUMERIC affinity turns into an INTEGER when it is whole, or the scaled INTEGER.
bool CurrencyKept(sqlite3_value* v) {
  const std::optional<int64_t> scaled = StoredCurrency(v);
  if (!scaled)
    return false;
  const bool integer = sqlite3_value_type(v) == SQLITE_INTEGER;
  if (!KeptInUnits(*scaled))
    return integer && sqlite3_value_int64(v) == *scaled;
  const double units = static_cast<double>(*scaled) / 10000.0;
  if (units == std::trunc(units))
    return integer && static_cast<double>(sqlite3_value_int64(v)) == units;
  return !integer && sqlite3_value_double(v) == units;
}

// A single is read as a float and written as its double, which NUMERIC affinity keeps as an
// INTEGER when it is whole.
bool SingleKept(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_INTEGER) {
    const int64_t n = sqlite3_value_int64(v);
    return n >= -(int64_t{1} << 24) && n <= (int64_t{1} << 24);  // whole floats, exactly
  }
  const double d = sqlite3_value_double(v);
  return d != std::trunc(d) && static_cast<double>(static_cast<float>(d)) == d;
}

bool InRange(sqlite3_value* v, int64_t low, int64_t high) {
  if (sqlite3_value_type(v) != SQLITE_INTEGER)
    return false;
  const int64_t n = sqlite3_value_int64(v);
  return n >= low && n <= high;
}

void KeptRow(sqlite3_context* context, int argc, sqlite3_value** argv) {
  auto* rows = static_cast<KeptRows*>(sqlite3_value_pointer(argv[0], kKeptRowsPointer));
  if (rows == nullptr || static_cast<std::size_t>(argc) != rows->columns.size() + 2) {
    sqlite3_result_error(context, "halv_kept_row: wrong arguments", -1);
    return;
  }
  for (std::size_t i = 0; i < rows->columns.size(); ++i) {
    if (!KeptAsStored(argv[i + 2], rows->columns[i])) {
      rows->differed = true;
      sqlite3_result_error(context, "halv_kept_row: a value would change", -1);
      return;
    }
  }
  rows->last_rowid = sqlite3_value_int64(argv[1]);
  sqlite3_result_int(context, 1);
}

}  // namespace

bool KeptAsStored(sqlite3_value* value, const JetType& type) {
  const int storage = sqlite3_value_type(value);
  if (storage == SQLITE_NULL)
    return true;
  switch (type.type) {
    case dbBoolean:
      // True is written as -1, whatever other number the file held.
      return InRange(value, -1, 0);
    case dbByte:
      return InRange(value, 0, 255);
    case dbInteger:
      return InRange(value, INT16_MIN, INT16_MAX);
    case dbLong:
      return InRange(value, INT32_MIN, INT32_MAX);
    case dbCurrency:
      return (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) && CurrencyKept(value);
    case dbSingle:
      return (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) && SingleKept(value);
    case dbDouble:
      return storage == SQLITE_FLOAT;
    case dbDate: {
      if (storage != SQLITE_TEXT)
        return false;
      const std::string_view text = TextOf(value);
      const std::optional<double> serial = ParseStoredDate(text);
      if (!serial)
        return false;
      char written[kStoredDateLength];
      WriteStoredDate(*serial, written);
      return text.size() == kStoredDateLength && std::memcmp(text.data(), written, kStoredDateLength) == 0;
    }
    case dbText:
    case dbMemo: {
      if (storage != SQLITE_TEXT)
        return false;
      const std::string_view text = TextOf(value);
      const auto size = static_cast<std::size_t>(type.size);
      return type.size <= 0 || text.size() <= size || text::Length(text) <= size;
    }
    case dbBinary:
    case dbLongBinary:
      return storage == SQLITE_BLOB && (type.size <= 0 || sqlite3_value_bytes(value) <= type.size);
    default:
      // A GUID is written in one spelling of many, an expression has no type: not kept.
      return false;
  }
}

void RegisterKeptRow(sqlite3* db) {
  sqlite3_create_function_v2(db, "halv_kept_row", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, KeptRow,
                             nullptr, nullptr, nullptr);
}

}  // namespace halv::dao
