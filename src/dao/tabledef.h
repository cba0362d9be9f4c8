#pragma once

// TableDef and TableDefs: the tables of a database in catalogue order (by name, without regard
// to letter case), looked up by name without regard to letter case.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dao/constants.h"
#include "dao/field.h"
#include "dao/index.h"

namespace halv::dao {

class Connection;

class TableDef {
 public:
  // A new table definition (Database::CreateTableDef); appended through TableDefs::Append.
  explicit TableDef(std::string name);
  ~TableDef();

  const std::string& Name() const { return name_; }
  // 0 for a local table, dbSystemObject for the catalogue tables, dbAttachedTable for a link to
  // a table of another database (Connect ";DATABASE=path"), dbAttachedODBC for an ODBC link.
  uint32_t Attributes() const { return attributes_; }
  bool IsLink() const { return (attributes_ & (dbAttachedTable | dbAttachedODBC)) != 0; }
  const std::string& Connect() const { return connect_; }
  const std::string& SourceTableName() const { return source_table_; }
  void SetConnect(std::string connect) { connect_ = std::move(connect); }
  void SetSourceTableName(std::string name) { source_table_ = std::move(name); }

  // The columns in their order; for an appended table read from the file on first use, for a
  // link from the table it leads to (throwing when that cannot be reached).
  dao::Fields& Fields();
  dao::Indexes& Indexes();
  // A field for Fields().Append before the table definition is appended.
  std::unique_ptr<Field> CreateField(std::string name, int type, int size = 0) const;

 private:
  friend class TableDefs;

  std::string name_;
  uint32_t attributes_ = 0;
  std::string connect_;
  std::string source_table_;
  std::shared_ptr<Connection> connection_;  // set once appended or read from the file
  uint64_t loaded_generation_ = UINT64_MAX;
  dao::Fields fields_;
  dao::Indexes indexes_;
  void Load();
};

class TableDefs {
 public:
  explicit TableDefs(std::shared_ptr<Connection> connection);
  ~TableDefs();

  int Count();
  // By position in catalogue order, or by name; throws for a missing one.
  TableDef& Item(int index);
  TableDef& Item(std::string_view name);
  // Creates the table of a new table definition with its fields, or stores the link of one with
  // a Connect text.
  void Append(std::unique_ptr<TableDef> table);
  // Removes the table; of a linked table only the link.
  void Delete(std::string_view name);
  // Reads the catalogue anew. Table definitions that still exist stay the same objects.
  void Refresh();

 private:
  void Load();
  std::shared_ptr<Connection> connection_;
  uint64_t loaded_generation_ = UINT64_MAX;
  std::vector<std::unique_ptr<TableDef>> items_;
};

}  // namespace halv::dao
