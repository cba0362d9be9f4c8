#pragma once

// Database: one open database file. Closing it (Close or destruction) closes its recordsets,
// writes what is pending and releases the file for copying, renaming and deleting.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dao/constants.h"
#include "dao/property.h"
#include "dao/recordset.h"
#include "dao/relation.h"
#include "dao/tabledef.h"
#include "platform/error.h"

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
  // put in place: its commits no longer wait for the disk, and its rollback journal stays in
  // memory, so that no commit creates and deletes a file beside it. A run killed half way leaves
  // a work copy that the next run deletes unread.
  void UseAsWorkCopy();
  // From now until this database closes, its links reach the database file `path` for reading
  // only, whatever path their connect texts spell it with: a write through one of them fails as
  // a write to a read-only database and changes nothing. For a file that must stay as it is,
  // such as the user's database that a migration reads. Throws when `path` is missing or is
  // this database's own file.
  void ReachReadOnly(const std::string& path);
  // Reads every page of the file once; throws "Nerozpoznaný formát databázy" naming the file
  // when one is damaged. Reading the tables finds such a page only when it reaches it, half way
  // through, and never one of an index. For a file that is about to be read whole, such as the
  // user's database that a migration carries.
  void CheckIntegrity();

  // Runs a Jet SQL action statement or a Jet DDL statement. `parameters` replace the "?" marks
  // of the text in order. Without dbFailOnError the rows of an INSERT or UPDATE that break a key
  // or a rule are left out and the others kept; with it such a statement throws and changes
  // nothing. A missing table, a syntax error or a locked file throw either way.
  void Execute(const std::string& sql, int options = 0, const std::vector<Value>& parameters = {});
  // Deletes every row of `tables` at once: relations are checked when all of them are empty, so
  // rows of these tables that refer to each other, or to rows of their own table, go too. When a
  // row of another table still refers to one of them, nothing is deleted and the relation's
  // error is thrown. Throws for a name that is no table.
  void EmptyTables(const std::vector<std::string>& tables);
  // A row for AppendTogether: its table, and values by field name.
  struct NewRow {
    std::string table;
    std::vector<std::pair<std::string, Value>> values;
  };
  // Adds `rows` in one transaction whose relations are checked at its end, so that rows that
  // refer to each other, in whatever order, all get in. A row whose related row is missing at the
  // end is left out, and so is each row that then misses it; a row that a key or a rule refuses
  // is left out too. The answer holds, for each row, the error that kept it out, or nothing. A
  // failure of the file itself (a full disk) throws, and none of the rows is added.
  std::vector<std::optional<Error>> AppendTogether(const std::vector<NewRow>& rows);
  // Appends the rows of table `source` to table `target`, in the order a query of the table
  // reads them, as a recordset would (AddNew, each field assigned to the field of `target` of
  // its name, Update) when every value goes in as it is stored; then SQL copies the stored
  // values, without reading them, in one transaction. For a copy between tables of the file or
  // of files it links, each field of `source` with a partner of the same type. Answers false,
  // with nothing written, for another copy, or when a row holds a value that the recordset would
  // change or a field, key or relation would refuse: the caller then copies row by row, and
  // meets each such row with its own error. `progress` is told the share done (0 to 1) before
  // the first row and after each group of rows, not at all for an empty table; what it throws
  // before the last call ends the copy with nothing written.
  bool AppendStoredRows(const std::string& source, const std::string& target,
                        const std::function<void(double)>& progress);
  // Rows that the last Execute changed.
  long RecordsAffected() const { return records_affected_; }

  // A transaction of the caller's: from BeginTrans until CommitTrans or Rollback, what Execute
  // and the recordsets write, in this database and through its links, is kept together or not
  // at all; the tables of one ODBC source take it as one server transaction. A statement that
  // fails inside it changes nothing and leaves it open (unless SQLite gives the transaction up,
  // after a full disk or a failing device). EmptyTables and AppendTogether, which
  // keep their own transactions, are refused meanwhile. Throws when one is open already.
  void BeginTrans();
  // Keeps what the transaction wrote; when that fails, it throws and nothing of it is kept.
  void CommitTrans();
  // Undoes what the transaction wrote; never throws, and does nothing when none is open.
  void Rollback();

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
  bool in_transaction_ = false;
  dao::TableDefs table_defs_;
  dao::Relations relations_;
  dao::Properties properties_;
};

}  // namespace halv::dao
