// The data transfer copies a table by SQL when every stored value would go in as it is; any
// other table goes row by row. Either way the new table and the report are the same: each case
// is copied both ways and the results compared cell by cell, storage class included.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "dbupgrade/progress.h"
#include "dbupgrade/table_transfer.h"
#include "dbupgrade/upgrade_fixture.h"
#include "support/statement_count.h"

namespace halv::dbupgrade::testing {
namespace {

class StoredCopy : public UpgradeTest {
 protected:
  // Runs raw SQLite statements on a database file, as another program would write it.
  void Poke(const std::string& path, const std::vector<std::string>& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(root_.Env().HostPath(path).c_str(), &db), SQLITE_OK);
    for (const std::string& sql : statements)
      EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
          << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  // Every cell of table nova of `path` in rowid order, with its storage class.
  std::vector<std::string> Cells(const std::string& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(root_.Env().HostPath(path).c_str(), &db), SQLITE_OK);
    std::string columns;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('nova')", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
      const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      columns += (columns.empty() ? "" : " || ' ' || ") + std::string("typeof(\"") + name +
                 "\") || ':' || quote(\"" + name + "\")";
    }
    sqlite3_finalize(s);
    std::vector<std::string> cells;
    const std::string sql = "SELECT " + columns + " FROM nova ORDER BY rowid";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(s) == SQLITE_ROW)
      cells.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return cells;
  }

  struct Outcome {
    std::vector<std::string> cells;
    std::string errors;
    bool complete = false;
    bool by_sql = false;
  };

  // Copies C:\old.mdb's table stara into nova of a new database made by `target`: row by row
  // from a database of its own, or from a link in the new database, as the migration copies.
  Outcome Copy(const std::vector<std::string>& target, bool linked) {
    const std::string path = linked ? "C:\\linked.mdb" : "C:\\apart.mdb";
    MakeDb(path, target);
    Outcome out;
    halv::testing::StatementCount count;
    auto db = engine_.OpenDatabase(path);
    Progress progress(&bar_, &label1_, &label2_, shell_);
    if (linked) {
      auto link = db->CreateTableDef("stara");
      link->SetConnect(";DATABASE=C:\\old.mdb");
      link->SetSourceTableName("stara");
      db->TableDefs().Append(std::move(link));
      out.complete = CopyTableData(engine_, db.get(), "stara", "nova", out.errors, progress);
    } else {
      auto old_db = engine_.OpenDatabase("C:\\old.mdb");
      out.complete = CopyRows(engine_, *old_db, "stara", *db, "nova", out.errors, progress, nullptr);
    }
    db->Close();
    // Each INSERT of new rows is the one by SQL, none of recordsets.
    const int by_sql = count.Containing("halv_kept_row");
    out.by_sql = by_sql > 0 && count.Of("INSERT INTO \"main\".\"nova\"") == by_sql;
    out.cells = Cells(path);
    return out;
  }
};

TEST_F(StoredCopy, RowsGoBySqlOnlyWhenEveryValueGoesInAsItIsStored) {
  const std::string kEveryType =
      "(id LONG, b BIT, y BYTE, i SHORT, l LONG, c CURRENCY, f SINGLE, d DOUBLE, t DATETIME, "
      "s TEXT(10), [poznámka] MEMO, x BINARY(4), o LONGBINARY, CONSTRAINT pk PRIMARY KEY (id))";
  // The values as the engine stores them, Null in every field of the last row.
  const std::string kRows =
      "INSERT INTO stara VALUES (1, -1, 255, -32768, 2147483647, 12.5, 0.5, 1e300, '2024-02-29 23:59:59', "
      "'ďaleko', 'dlhý text', x'00ff', x'0102030405'), (2, 0, 0, 7, -2147483648, 3, 16777216, -0.25, "
      "'1899-12-30 00:00:00', '', '', x'', x''), (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
      "NULL, NULL, NULL)";
  const auto with = [&](const std::string& field, const std::string& as) {
    std::string structure = kEveryType;
    return "CREATE TABLE nova " + structure.replace(structure.find(field), field.size(), as);
  };
  struct Case {
    std::string name;
    std::string raw;                  // changes the old rows, as another program might
    std::vector<std::string> target;  // the new structure of nova
    bool by_sql;
  };
  const std::vector<std::string> same = {"CREATE TABLE nova " + kEveryType};
  const std::vector<Case> cases = {
      {"values as the engine stores them", "", same, true},
      {"a field named in other letter case, beyond ASCII", "", {with("[poznámka]", "[POZNÁMKA]")}, true},
      {"a shorter text field the texts fit",
       "UPDATE stara SET s = 'krátky'",
       {with("TEXT(10)", "TEXT(6)")},
       true},
      {"an amount below a ten-thousandth", "UPDATE stara SET c = 0.00001 WHERE id = 2", same, false},
      {"True stored as 1", "UPDATE stara SET b = 1 WHERE id = 2", same, false},
      {"a fraction in a whole-number field", "UPDATE stara SET l = 1.5 WHERE id = 2", same, false},
      {"text in a number field", "UPDATE stara SET i = '12a' WHERE id = 2", same, false},
      {"a number in a date field", "UPDATE stara SET t = 45000 WHERE id = 2", same, false},
      {"a date without its time", "UPDATE stara SET t = '2024-01-31' WHERE id = 2", same, false},
      {"an impossible date", "UPDATE stara SET t = '2023-02-29 00:00:00' WHERE id = 2", same, false},
      {"a single that no float holds", "UPDATE stara SET f = 0.1 WHERE id = 2", same, false},
      {"a byte past its range", "UPDATE stara SET y = 256 WHERE id = 2", same, false},
      {"a text in a binary field", "UPDATE stara SET x = 'ab' WHERE id = 2", same, false},
      {"a text too long for the new field", "", {with("TEXT(10)", "TEXT(5)")}, false},
      {"a field of another type", "", {with("i SHORT", "i LONG")}, false},
      {"a required field left Null", "", {with("d DOUBLE", "d DOUBLE NOT NULL")}, false},
      {"a key the new structure adds",
       "UPDATE stara SET l = 5",
       {same[0], "CREATE UNIQUE INDEX ix_l ON nova (l)"},
       false},
  };
  const auto remove = [&](const char* path) {
    if (Exists(path))
      root_.Env().DeleteFile(path);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* file : {"C:\\old.mdb", "C:\\apart.mdb", "C:\\linked.mdb"})
      remove(file);
    MakeDb("C:\\old.mdb", {"CREATE TABLE stara " + kEveryType});
    Poke("C:\\old.mdb", {kRows});
    if (!c.raw.empty())
      Poke("C:\\old.mdb", {c.raw});
    const Outcome alone = Copy(c.target, false);
    const Outcome linked = Copy(c.target, true);
    EXPECT_FALSE(alone.by_sql);
    EXPECT_EQ(linked.by_sql, c.by_sql);
    EXPECT_EQ(linked.cells, alone.cells);
    EXPECT_EQ(linked.errors, alone.errors);
    EXPECT_EQ(linked.complete, alone.complete);
    if (c.by_sql) {
      EXPECT_EQ(alone.cells.size(), 3u);
    }
  }
}

}  // namespace
}  // namespace halv::dbupgrade::testing
