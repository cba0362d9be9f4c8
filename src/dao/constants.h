#pragma once

// The DAO constants that the program uses, under DAO's own names and with DAO's values, so that
// code written against the Jet documentation reads the same here.

#include <cstdint>

namespace halv::dao {

// Field.Type and Property.Type.
enum DataTypeEnum : int {
  dbBoolean = 1,
  dbByte = 2,
  dbInteger = 3,
  dbLong = 4,
  dbCurrency = 5,
  dbSingle = 6,
  dbDouble = 7,
  dbDate = 8,
  dbBinary = 9,
  dbText = 10,
  dbLongBinary = 11,
  dbMemo = 12,
  dbGUID = 15,
};

// Database.OpenRecordset types.
enum RecordsetTypeEnum : int {
  dbOpenDynaset = 2,
  dbOpenSnapshot = 4,
};

// Database.Execute options.
enum RecordsetOptionEnum : int {
  dbFailOnError = 128,
};

// DBEngine.Idle actions.
enum IdleEnum : int {
  dbRefreshCache = 8,
};

// TableDef.Attributes bits.
enum TableDefAttributeEnum : uint32_t {
  dbAttachedODBC = 0x20000000,
  dbAttachedTable = 0x40000000,
  dbSystemObject = 0x80000002,
};

// Locale texts of CreateDatabase and CompactDatabase.
inline constexpr const char* dbLangGeneral = ";LANGID=0x0409;CP=1252;COUNTRY=0";
inline constexpr const char* dbLangCzech = ";LANGID=0x0405;CP=1250;COUNTRY=0";

}  // namespace halv::dao
