#pragma once

// The errors of the database engine: Jet's error numbers, so that logs compare with those the
// application has always written, and Slovak descriptions that name the file, table or field.

#include <string>
#include <string_view>

#include "platform/error.h"

namespace halv::dao {

enum JetError : long {
  kJetInvalidArgument = 3001,
  kJetGeneral = 3000,
  kJetTableExists = 3010,
  kJetNoCurrentRecord = 3021,
  kJetDuplicateKey = 3022,
  kJetFileNotFound = 3024,
  kJetDiskFull = 3026,
  kJetUpdateWithoutAddNew = 3020,
  kJetReadOnly = 3027,
  kJetOutOfResources = 3035,
  kJetDiskIo = 3043,
  kJetCanceled = 3059,
  kJetSelectNotExecutable = 3065,
  kJetTableNotFound = 3078,
  kJetOdbcFailed = 3146,
  kJetOdbcConnect = 3151,
  kJetInvalidName = 3125,
  kJetInvalidStatement = 3129,
  kJetTextTooLong = 3163,
  kJetRelatedRecordsExist = 3200,
  kJetRelatedRecordRequired = 3201,
  kJetDatabaseExists = 3204,
  kJetTableLocked = 3211,
  kJetInvalidOperation = 3219,
  kJetNotSupported = 3251,
  kJetFileLocked = 3260,
  kJetNoFields = 3264,
  kJetItemNotFound = 3265,
  kJetFieldInIndex = 3280,
  kJetSyntax = 3290,
  kJetInRelationship = 3303,
  kJetRequired = 3314,
  kJetDatabaseInUse = 3356,
  kJetItemExists = 3367,
  kJetIndexExists = 3375,
  kJetFieldExists = 3380,
  kJetNotDatabase = 3343,
  kJetObjectClosed = 3420,
  kJetConversion = 3421,
};

Error FileNotFound(std::string_view path);
Error NotDatabase(std::string_view path);
Error DatabaseExists(std::string_view path);
Error DatabaseInUse(std::string_view path);
Error DatabaseLocked(std::string_view path);
Error DatabaseClosed(std::string_view path);
Error ReadOnlyDatabase(std::string_view path);
Error InvalidLocale(std::string_view locale);

// The failures after which SQLite gives up the open transaction by itself: no room on the disk,
// a failing device, no memory, an interrupted statement. They name the database file as the
// platform's errors name a file, so that a full disk reads the same wherever it shows.
Error DiskFull(std::string_view path);
Error DiskIo(std::string_view path);
Error OutOfMemory(std::string_view path);
Error Interrupted(std::string_view path);
// Whether `e` is one of those: no fault of the row or statement that met it, and the writes of
// the transaction it ran in are gone with it (the engine reports that transaction lost).
bool LosesTransaction(const Error& e);

Error ItemNotFound(std::string_view collection, std::string_view name);
Error ItemExists(std::string_view collection, std::string_view name);
Error InvalidName(std::string_view name);
Error TableExists(std::string_view table);
Error TableNotFound(std::string_view table);
Error TableLocked(std::string_view table);
Error FieldExists(std::string_view table, std::string_view field);
Error FieldNotFound(std::string_view table, std::string_view field);
Error FieldInIndex(std::string_view table, std::string_view field);
Error IndexExists(std::string_view table, std::string_view index);
Error InRelationship(std::string_view table);
Error NoFields(std::string_view table);

// A linked table whose file or source table is missing, or whose connect text links neither
// (the text shown without its password).
Error LinkedFileNotFound(std::string_view link, std::string_view path);
Error LinkedTableNotFound(std::string_view link, std::string_view table, std::string_view path);
Error InvalidConnect(std::string_view link, std::string_view safe_connect);

Error ConversionFailed(std::string_view value, int type, std::string_view table, std::string_view field);
Error OutOfRange(std::string_view value, int type, std::string_view table, std::string_view field);
Error TextTooLong(std::size_t length, int size, std::string_view table, std::string_view field);
Error RequiredField(std::string_view table, std::string_view field);
Error DuplicateKey(std::string_view table, std::string_view fields);
Error RelatedRecordRequired(std::string_view table, std::string_view related);
Error RelatedRecordsExist(std::string_view table, std::string_view related);

Error NoCurrentRecord();
Error UpdateWithoutAddNew();
Error ReadOnlyRecordset(std::string_view source);
Error SelectNotExecutable(std::string_view sql);
Error InvalidStatement(std::string_view sql);
Error SyntaxError(std::string_view sql, std::string_view near);
Error NotSupported(std::string_view what);
Error InvalidOperation(std::string_view what);
// Anything else the engine reports, with its own words after ours.
Error EngineFailure(std::string_view path, std::string_view detail);

}  // namespace halv::dao
