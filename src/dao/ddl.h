#pragma once

// Jet DDL: CREATE TABLE with Jet types and constraints, CREATE [UNIQUE] INDEX, DROP TABLE,
// DROP INDEX, ALTER TABLE ADD/DROP COLUMN, turned into SQLite's schema. Internal to the engine.
//
// How Jet's objects land in the file: a primary key is the table's PRIMARY KEY under its Jet
// name (CONSTRAINT "name"); unique constraints and indexes are SQLite indexes named
// "table.index"; foreign keys are FOREIGN KEY clauses (Jet enforces its relations, so does the
// file); text columns compare through the database's collation and carry a CHECK of their
// length named after the column; a counter column is numbered by an AFTER INSERT trigger.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dao/field_type.h"
#include "dao/sql_lexer.h"

namespace halv::dao {

class Connection;

struct ColumnDefinition {
  std::string name;
  JetType type;
  bool counter = false;
  bool required = false;
  std::string default_sql;  // an SQLite literal, empty for none
};

struct KeyDefinition {
  std::string name;
  std::vector<std::string> columns;
  std::vector<bool> descending;
  std::string references;                    // foreign keys: the referenced table
  std::vector<std::string> foreign_columns;  // and its columns (empty: its primary key)
};

struct TableDefinition {
  std::string name;
  std::vector<ColumnDefinition> columns;
  std::optional<KeyDefinition> primary;
  std::vector<KeyDefinition> uniques;
  std::vector<KeyDefinition> foreign;
};

// Whether the statement is DDL (CREATE, DROP, ALTER).
bool IsDdl(const std::vector<Token>& tokens);
// Runs one DDL statement; all of it or, on an error, none of it.
void ExecuteDdl(Connection& c, const std::vector<Token>& tokens, std::string_view sql);
// Creates a table (for TableDefs.Append and the catalogue of a new file).
void CreateTable(Connection& c, const TableDefinition& definition);
// A Jet default expression ("0", "\"abc\"", "True") as an SQLite literal.
std::string DefaultSql(std::string_view jet_expression);
// Throws for a name Jet would not take for a table, field or index.
void ValidateName(std::string_view name);

}  // namespace halv::dao
