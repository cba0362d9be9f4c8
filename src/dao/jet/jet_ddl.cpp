/*
 * Writes the DDL for a set of described tables and orders the tables so that their relations can
 * be declared. PlanTables first drops the relations that cannot be used, then places one table at
 * a time and hands it, with the relations it can declare, to TableStatements, which joins the text
 * of fields, keys and indexes. Foreign keys are declared inside CREATE TABLE, so the statements
 * must run in the order of the plan.
 */
#include "dao/jet/jet_ddl.h"

#include <algorithm>

#include "dao/constants.h"
#include "dao/ddl.h"
#include "dao/field_type.h"
#include "platform/error.h"

namespace halv::dao::jet {
namespace {

// Jet's grbit of a relation whose rows the file does not check.
constexpr int32_t kRelationDontEnforce = 0x2;

std::string Quote(const std::string& name) {
  return "[" + name + "]";
}

std::string ColumnList(const std::vector<std::string>& names) {
  std::string out = "(";
  for (std::size_t i = 0; i < names.size(); ++i)
    out += (i > 0 ? ", " : "") + Quote(names[i]);
  return out + ")";
}

// Only an automatic dbLong becomes COUNTER; an automatic field of another type, such as a GUID, is
// declared by its plain type and size.
std::string TypeText(const JetField& f) {
  if (f.auto_number && f.type == dbLong)
    return "COUNTER";
  return DeclaredType(JetType{f.type, f.size});
}

// The default as the engine's DDL takes it: Access writes a leading "=" that Jet ignores. An
// expression (Date(), a calculation) the engine cannot evaluate: none.
std::string DefaultText(const JetField& f) {
  std::string text = f.default_value;
  if (!text.empty() && text.front() == '=')
    text.erase(0, 1);
  if (text.empty())
    return "";
  try {
    // Called only to see whether it throws; its result is dropped and the Jet text itself goes
    // into the DDL. A default of "=No" is tried, and if accepted returned, as "No".
    DefaultSql(text);
  } catch (const Error&) {
    return "";
  }
  return text;
}

std::string FieldText(const JetField& f) {
  std::string s = Quote(f.name) + " " + TypeText(f);
  if (f.required)
    s += " NOT NULL";
  const std::string default_text = DefaultText(f);
  if (!default_text.empty())
    s += " DEFAULT " + default_text;
  return s;
}

std::string IndexText(const JetTable& table, const JetIndex& index) {
  std::string s = std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX " + Quote(index.name) +
                  " ON " + Quote(table.name) + " (";
  for (std::size_t i = 0; i < index.fields.size(); ++i)
    s += (i > 0 ? ", " : "") + Quote(index.fields[i].name) + (index.fields[i].descending ? " DESC" : "");
  return s + ")";
}

std::string RelationText(const JetRelation& r) {
  std::vector<std::string> own, referenced;
  // Each pair is (key field, referring field), so the second half goes into FOREIGN KEY and the
  // first into REFERENCES. Both lists keep the order of the pairs, which is what matches column to
  // column.
  for (const auto& [key, foreign] : r.fields) {
    referenced.push_back(key);
    own.push_back(foreign);
  }
  return "CONSTRAINT " + Quote(r.name) + " FOREIGN KEY " + ColumnList(own) + " REFERENCES " + Quote(r.table) +
         " " + ColumnList(referenced);
}

std::vector<std::string> TableStatements(const JetTable& table,
                                         const std::vector<const JetRelation*>& relations) {
  std::string create = "CREATE TABLE " + Quote(table.name) + " (";
  for (std::size_t i = 0; i < table.fields.size(); ++i)
    create += (i > 0 ? ", " : "") + FieldText(table.fields[i]);
  for (const JetIndex& index : table.indexes) {
    if (!index.primary)
      continue;
    std::vector<std::string> names;
    for (const JetIndexField& f : index.fields)
      names.push_back(f.name);
    create += ", CONSTRAINT " + Quote(index.name) + " PRIMARY KEY " + ColumnList(names);
  }
  for (const JetRelation* r : relations)
    create += ", " + RelationText(*r);
  std::vector<std::string> out{create + ")"};
  // The primary index is already declared as a constraint above, so no separate index is created
  // for it.
  for (const JetIndex& index : table.indexes) {
    if (!index.primary)
      out.push_back(IndexText(table, index));
  }
  return out;
}

}  // namespace

std::vector<TablePlan> PlanTables(const std::vector<JetTable>& tables,
                                  const std::vector<JetRelation>& relations) {
  auto known = [&](const std::string& name) {
    return std::any_of(tables.begin(), tables.end(), [&](const JetTable& t) { return t.name == name; });
  };
  std::vector<const JetRelation*> kept;
  for (const JetRelation& r : relations) {
    if ((r.attributes & kRelationDontEnforce) == 0 && !r.fields.empty() && known(r.table) &&
        known(r.foreign_table))
      kept.push_back(&r);
  }
  std::vector<std::string> placed;
  auto is_placed = [&](const std::string& name) {
    return std::find(placed.begin(), placed.end(), name) != placed.end();
  };
  // Whether every table `table` refers to is there already (or is the table itself).
  auto ready = [&](const JetTable& table) {
    return std::all_of(kept.begin(), kept.end(), [&](const JetRelation* r) {
      return r->foreign_table != table.name || r->table == table.name || is_placed(r->table);
    });
  };
  std::vector<TablePlan> plan;
  while (plan.size() < tables.size()) {
    const JetTable* next = nullptr;
    for (const JetTable& t : tables) {
      // The first unplaced table is the candidate and gives way only to a later one that is ready
      // while it is not. If A and B refer to each other, neither is ready: A goes first without
      // its relation to B, and B follows with its relation to A.
      if (!is_placed(t.name) && (next == nullptr || (!ready(*next) && ready(t))))
        next = &t;
    }
    std::vector<const JetRelation*> own;
    for (const JetRelation* r : kept) {
      if (r->foreign_table == next->name && (r->table == next->name || is_placed(r->table)))
        own.push_back(r);
    }
    placed.push_back(next->name);
    // The plan keeps a pointer into the caller's `tables`, which must outlive it.
    plan.push_back({next, TableStatements(*next, own)});
  }
  return plan;
}

}  // namespace halv::dao::jet
