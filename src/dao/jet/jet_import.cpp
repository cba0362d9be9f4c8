#include "dao/jet/jet_import.h"

#include <cstdio>
#include <vector>

#include "dao/collation.h"
#include "dao/jet/jet_ddl.h"
#include "dao/jet/jet_reader.h"
#include "platform/error.h"
#include "util/utf8_path.h"

namespace halv::dao::jet {
namespace {

constexpr int kGeneralLanguage = 0x0409;

// The collating order of the source's own language where the engine has one; otherwise the
// general order, which is what Jet itself falls back to for a language it does not sort by.
std::string LocaleOf(const JetReader& reader) {
  const int language = HasCollation(reader.Language()) ? reader.Language() : kGeneralLanguage;
  char locale[32];
  std::snprintf(locale, sizeof locale, ";LANGID=0x%04X;COUNTRY=0", static_cast<unsigned>(language));
  return locale;
}

// Every row of `table`, each value assigned, a Null too, so that no field takes its default in
// place of what the file holds. The dynaset writes rows in batches where the table allows it.
void CopyRows(const JetReader& reader, Database& db, const JetTable& table) {
  auto rows = reader.OpenRows(table.name);
  auto rs = db.OpenRecordset(table.name, dbOpenDynaset);
  std::vector<Field*> fields;
  for (const JetField& f : table.fields)
    fields.push_back(&rs->Fields().Item(f.name));
  std::vector<Value> row;
  while (rows->Next(row)) {
    rs->AddNew();
    for (std::size_t i = 0; i < fields.size(); ++i)
      fields[i]->SetValue(std::move(row[i]));
    rs->Update();
  }
  rs->Close();
}

void Build(const JetReader& reader, Database& db) {
  const std::vector<TablePlan> plan = PlanTables(reader.Tables(), reader.Relations());
  for (const TablePlan& table : plan) {
    for (const std::string& statement : table.statements)
      db.Execute(statement, dbFailOnError);
  }
  // One transaction: the rows reach the disk once, at its end.
  db.BeginTrans();
  for (const TablePlan& table : plan)
    CopyRows(reader, db, *table.table);
  db.CommitTrans();
}

void Remove(platform::Env& env, const std::string& path) {
  if (env.FileExists(path))
    env.DeleteFile(path);
}

}  // namespace

void ImportGenuine(platform::Env& env, DBEngine& engine, const std::string& source,
                   const std::string& target) {
  const auto reader = JetReader::Open(util::Utf8Path(env.HostPath(source)));
  auto db = engine.CreateDatabase(target, LocaleOf(*reader));
  try {
    Build(*reader, *db);
    db->Close();
  } catch (...) {
    // The first error is the one to report; closing a database that is deleted next may fail too.
    try {
      db->Close();
    } catch (const Error&) {
    }
    Remove(env, target + "-journal");
    Remove(env, target);
    throw;
  }
}

}  // namespace halv::dao::jet
