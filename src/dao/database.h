#pragma once

// Database: one open database file. Closing it (Close or destruction) closes its recordsets,
// writes what is pending and releases the file for copying, renaming and deleting.

#include <memory>
#include <string>
#include <vector>

#include "dao/constants.h"
#include "dao/property.h"
#include "dao/recordset.h"
#include "dao/relation.h"
#include "dao/tabledef.h"

namespace halv::dao {

class Connection;
struct TranslatedSql;

class Database {
 public:
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // The path the database was opened with.
  const std::string& Name() const;
  void Close();
  // For a work copy that is thrown away when anything fails and flushed to the disk when it is
  // put in place: its commits no longer wait for the disk.
  void SkipDiskFlushes();

  // Runs a Jet SQL action statement or a Jet DDL statement. `parameters` replace the "?" marks
  // of the text in order. Without dbFailOnError the rows of an INSERT or UPDATE that break a key
  // or a rule are left out and the others kept; with it such a statement throws and changes
  // nothing. A missing table, a syntax error or a locked file throw either way.
  void Execute(const std::string& sql, int options = 0, const std::vector<Value>& parameters = {});
  // Rows that the last Execute changed.
  long RecordsAffected() const { return records_affected_; }

  // A table name or a SELECT text; dbOpenDynaset when the type is omitted.
  std::unique_ptr<Recordset> OpenRecordset(const std::string& source, int type = dbOpenDynaset,
                                           const std::vector<Value>& parameters = {});

  dao::TableDefs& TableDefs() { return table_defs_; }
  dao::Relations& Relations() { return relations_; }
  dao::Properties& Properties() { return properties_; }
  std::unique_ptr<TableDef> CreateTableDef(std::string name = "");
  std::unique_ptr<Property> CreateProperty(std::string name = "", int type = dbText, Value value = {});

 private:
  friend class DBEngine;
  explicit Database(std::shared_ptr<Connection> connection);
  // Writes the rows of an INSERT ... SELECT one at a time, leaving out those that fail; the
  // number written.
  long InsertRowByRow(const TranslatedSql& t);

  std::shared_ptr<Connection> connection_;
  long records_affected_ = 0;
  dao::TableDefs table_defs_;
  dao::Relations relations_;
  dao::Properties properties_;
};

}  // namespace halv::dao
