#pragma once

// The Jet DDL that builds a genuine file's tables in a database of ours, in an order the
// engine's relations can be declared in. Internal to dao/jet.

#include <string>
#include <vector>

#include "dao/jet/jet_schema.h"

namespace halv::dao::jet {

struct TablePlan {
  const JetTable* table;
  // CREATE TABLE with the fields, the primary key and the relations in which this table refers to
  // tables created before it, then a CREATE [UNIQUE] INDEX for each other index.
  std::vector<std::string> statements;
};

// The tables in an order in which each one comes after the tables it refers to; a relation the
// engine cannot hold is left out: one that the file does not enforce (the engine enforces every
// relation), one with a table that is no user table, and one that closes a circle of tables.
std::vector<TablePlan> PlanTables(const std::vector<JetTable>& tables,
                                  const std::vector<JetRelation>& relations);

}  // namespace halv::dao::jet
