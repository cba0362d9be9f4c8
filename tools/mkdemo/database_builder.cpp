/*
 * Builds a database in one pass of create, script and stamp, and counts rows separately by opening
 * a file again by its path.
 */
#include "mkdemo/database_builder.h"

#include "mkdemo/jet_script.h"

namespace halv::mkdemo {

std::unique_ptr<dao::Database> BuildDatabase(dao::DBEngine& engine, const std::string& path,
                                             const std::vector<std::string>& scripts,
                                             const std::string& version) {
  auto db = engine.CreateDatabase(path, dao::dbLangCzech);
  for (const std::string& script : scripts)
    RunScript(*db, script);
  // The stamp comes last, so a script that throws leaves none; an empty version adds no property.
  if (!version.empty())
    db->Properties().Append(db->CreateProperty("HalvDbVer", dao::dbText, version));
  return db;
}

std::vector<std::pair<std::string, long>> TableRowCounts(dao::DBEngine& engine, const std::string& path) {
  auto db = engine.OpenDatabase(path);
  std::vector<std::pair<std::string, long>> counts;
  dao::TableDefs& tables = db->TableDefs();
  for (int i = 0; i < tables.Count(); ++i) {
    // System and linked tables have attribute bits set.
    if (tables.Item(i).Attributes() != 0)
      continue;
    auto rs = db->OpenRecordset(tables.Item(i).Name(), dao::dbOpenSnapshot);
    // DAO counts only the rows visited so far, and MoveLast fails on an empty recordset.
    if (!rs->Eof())
      rs->MoveLast();
    counts.emplace_back(tables.Item(i).Name(), rs->RecordCount());
  }
  return counts;
}

}  // namespace halv::mkdemo
