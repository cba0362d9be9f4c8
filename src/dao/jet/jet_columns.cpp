/*
 * Turns one libmdb column into a JetField. The libmdb type is first mapped to a DAO type number,
 * which then selects how the size is worked out; the required, zero-length and default settings
 * come from the column's properties. A type with no mapping ends in an exception, so a returned
 * field has a nonzero type.
 */
#include "dao/jet/jet_columns.h"

#include "dao/constants.h"
#include "dao/jet/jet_errors.h"

namespace halv::dao::jet {
namespace {

// Returns 0 for a type that has no DAO counterpart here; DescribeColumn takes that as its cue to
// throw.
int DaoType(int mdb_type) {
  switch (mdb_type) {
    case MDB_BOOL:
      return dbBoolean;
    case MDB_BYTE:
      return dbByte;
    case MDB_INT:
      return dbInteger;
    case MDB_LONGINT:
      return dbLong;
    case MDB_MONEY:
      return dbCurrency;
    case MDB_FLOAT:
      return dbSingle;
    case MDB_DOUBLE:
      return dbDouble;
    case MDB_DATETIME:
      return dbDate;
    case MDB_BINARY:
      return dbBinary;
    case MDB_TEXT:
      return dbText;
    case MDB_OLE:
      return dbLongBinary;
    case MDB_MEMO:
      return dbMemo;
    case MDB_REPID:
      return dbGUID;
    default:
      return 0;
  }
}

}  // namespace

JetField DescribeColumn(const std::string& path, const std::string& table, const MdbColumn& col) {
  JetField field;
  field.name = col.name;
  field.type = DaoType(col.col_type);
  if (field.type == 0)
    throw UnsupportedJetField(path, table, field.name, col.col_type);
  switch (field.type) {
    // A text column with col_size 100 gets size 50 in a Jet 4 or ACE file and 100 in a Jet 3 one.
    case dbText:
      // libmdb gives Jet 4's size in bytes of UTF-16; DAO counts characters.
      field.size = IS_JET3(col.table->entry->mdb) ? col.col_size : col.col_size / 2;
      break;
    case dbMemo:
    case dbLongBinary:
      field.size = 0;
      break;
    case dbBoolean:
    case dbByte:
      field.size = 1;
      break;
    case dbInteger:
      field.size = 2;
      break;
    case dbLong:
    case dbSingle:
      field.size = 4;
      break;
    case dbCurrency:
    case dbDouble:
    case dbDate:
      field.size = 8;
      break;
    case dbGUID:
      field.size = 16;
      break;
    default:
      field.size = col.col_size;  // dbBinary
      break;
  }
  // The two flags fall back in opposite ways when the property is absent: not required, but zero
  // length allowed.
  const char* required = mdb_col_get_prop(&col, "Required");
  field.required = required != nullptr && required[0] == 'y';
  const char* zero_length = mdb_col_get_prop(&col, "AllowZeroLength");
  field.allow_zero_length = zero_length == nullptr || zero_length[0] == 'y';
  const char* default_value = mdb_col_get_prop(&col, "DefaultValue");
  if (default_value != nullptr)
    field.default_value = default_value;
  field.auto_number = col.is_long_auto != 0 || col.is_uuid_auto != 0;
  return field;
}

}  // namespace halv::dao::jet
