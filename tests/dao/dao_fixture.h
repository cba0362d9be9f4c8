#pragma once

// A temporary Windows namespace with an engine on it, and helpers that build databases from
// Jet SQL scripts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dao/convert.h"
#include "dao/engine.h"
#include "platform/error.h"
#include "support/temp_root.h"

namespace halv::dao::testing {

class DaoTest : public ::testing::Test {
 protected:
  DaoTest() : engine_(root_.Env()) {}

  // A new Czech database at C:\<name> with the statements run in it.
  std::unique_ptr<Database> Create(const std::string& name, const std::vector<std::string>& statements = {}) {
    auto db = engine_.CreateDatabase("C:\\" + name, dbLangCzech);
    for (const std::string& s : statements)
      db->Execute(s);
    return db;
  }

  // The error number `action` throws, or 0.
  static long ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Error& e) {
      return e.Number();
    }
    return 0;
  }
  static std::string MessageOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Error& e) {
      return e.Description();
    }
    return "";
  }

  // The values of column `column` of every row of a query, as text ("Null" for Null).
  static std::vector<std::string> Column(Database& db, const std::string& sql, int column = 0) {
    std::vector<std::string> out;
    auto rs = db.OpenRecordset(sql, dbOpenSnapshot);
    while (!rs->Eof()) {
      const Value v = rs->Fields().Item(column).Value();
      out.push_back(v.IsNull() ? "Null" : ToText(v));
      rs->MoveNext();
    }
    return out;
  }

  halv::testing::TempRoot root_;
  DBEngine engine_;
};

}  // namespace halv::dao::testing
