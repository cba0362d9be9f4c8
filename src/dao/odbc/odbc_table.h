#pragma once

// What a server says about one of its tables: its real name, its columns and its primary key.
// Internal to the engine.

#include <string>
#include <vector>

#include "dao/odbc/odbc_types.h"

namespace halv::dao::odbc {

class OdbcConnection;

struct ServerTable {
  std::string schema;  // "" when the server has none or the name gives none
  std::string name;
  std::vector<ServerColumn> columns;
  std::vector<std::size_t> key;  // the primary key's columns, in key order; empty: read only
  // A foreign key of some table refers to it (or the server does not say), so that deleting
  // one of its rows may break a relation.
  bool referenced = true;
};

// The table that `source` ("table" or "schema.table") names, found as Jet finds names: the
// exact name first, else the one that differs in letter case alone. Throws when the server has
// no such table, naming `link`.
ServerTable DescribeTable(OdbcConnection& c, const std::string& link, const std::string& source);

// The tables and views of the source, each as DescribeTable finds it ("schema.table", or
// "table" on a server without schemas), in the server's order.
std::vector<std::string> ListTables(OdbcConnection& c);

// An identifier as the server SQL quotes it ("name", with '"' doubled).
std::string QuoteIdentifier(const std::string& name);
// The table as the server SQL names it: "schema"."name" or "name".
std::string ServerName(const ServerTable& table);

}  // namespace halv::dao::odbc
