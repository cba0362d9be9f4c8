/*
 * Builds a database file from SQL statements and reads a query back as lines of text, both through
 * the DAO engine passed in. Each function closes what it opened before a normal return, so neither
 * hands an open handle to the other.
 */
#include "support/databases.h"

#include "dao/constants.h"
#include "dao/convert.h"
#include "dao/recordset.h"

namespace halv::testing {

void MakeDatabase(dao::DBEngine& engine, const std::string& path,
                  const std::vector<std::string>& statements) {
  auto db = engine.CreateDatabase(path, dao::dbLangCzech);
  for (const std::string& s : statements)
    db->Execute(s);
  db->Close();
}

std::vector<std::string> Rows(dao::DBEngine& engine, const std::string& path, const std::string& sql) {
  std::vector<std::string> out;
  auto db = engine.OpenDatabase(path);
  auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
  for (; !rs->Eof(); rs->MoveNext()) {
    std::string row;
    for (int i = 0; i < rs->Fields().Count(); ++i) {
      const dao::Value v = rs->Fields().Item(i).Value();
      // The separator precedes each field but the first, so two Null fields read Null|Null.
      row += (i > 0 ? "|" : "") + (v.IsNull() ? std::string("Null") : dao::ToText(v));
    }
    out.push_back(row);
  }
  rs->Close();
  db->Close();
  return out;
}

}  // namespace halv::testing
