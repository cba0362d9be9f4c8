// Every row of the user's database reaches the new structure or is reported on a line of its
// own: rows that a default of the new structure refuses among rows written many at a time, rows
// listed before the rows they refer to, and tables that refer to each other.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <ostream>

#include "dao/constants.h"
#include "dbupgrade/structure_check.h"
#include "dbupgrade/upgrade_fixture.h"

namespace halv::dbupgrade::testing {
namespace {

class CarriedRowsTest : public UpgradeTest {
 protected:
  const std::string new_ = "C:\\new.mdb";
  const std::string old_ = "C:\\old.mdb";

  bool Append(std::string& errors) {
    return AppendDefaults(new_, old_, &bar_, &label1_, &label2_, errors, engine_, shell_);
  }

  // "table n" for every row error line of `errors` whose description holds `text`, in order.
  static std::vector<std::string> Reported(const std::string& errors, const std::string& text = "") {
    std::vector<std::string> out;
    const std::string head = "Tabuľka ", number = ", záznam ";
    for (std::size_t at = errors.find(head); at != std::string::npos; at = errors.find(head, at + 1)) {
      const std::string line = errors.substr(at, errors.find("\r\n", at) - at);
      const std::size_t row = line.find(number);
      const std::size_t colon = line.find(": ", row);
      if (row == std::string::npos || colon == std::string::npos ||
          line.find(text, colon) == std::string::npos)
        continue;
      const std::size_t digits = row + number.size();
      out.push_back(line.substr(head.size(), row - head.size()) + " " + line.substr(digits, colon - digits));
    }
    return out;
  }

  // Adds a relation to a table of the file at `path` that exists already, as SQLite documents
  // for changing a table's constraints in place. Files of tables that refer to each other are
  // made so: the engine, like Jet's CREATE TABLE, names only tables that exist in a relation.
  void AddRelation(const std::string& path, const std::string& table, const std::string& constraint) {
    const std::filesystem::path host = root_.DriveC() / path.substr(3);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(host.c_str(), &db), SQLITE_OK);
    const std::string sql =
        "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = substr(sql, 1, length(sql) - 1) || ', " +
        constraint + ")' WHERE type = 'table' AND name = '" + table +
        "'; PRAGMA writable_schema = OFF; PRAGMA schema_version = 1000;";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  // Writes rows into the file at `path` past the engine, which would refuse a row listed before
  // the row it refers to: SQLite checks no relation unless asked to. An old file may hold rows
  // in any order, and rows whose related row it lost.
  void WriteRows(const std::string& path, const std::vector<std::string>& rows) {
    const std::filesystem::path host = root_.DriveC() / path.substr(3);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(host.c_str(), &db), SQLITE_OK);
    for (const std::string& row : rows)
      EXPECT_EQ(sqlite3_exec(db, row.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
};

// A default of the new structure that its own field refuses: the rows that leave the field to
// it are reported one by one, every other row is carried, though rows go to the file in groups.
struct RefusedDefaultCase {
  const char* name;
  std::string new_table;
  std::string good, bad;  // the old rows' kod: bad in every hundredth row
  std::string refusal;    // in the description of a refused row's line
  bool all_refused = false;
};

void PrintTo(const RefusedDefaultCase& c, std::ostream* out) {
  *out << c.name;
}

const RefusedDefaultCase kRefusedDefaultCases[] = {
    {"ATextDefaultLongerThanItsField",
     "CREATE TABLE tbl_a (id LONG, kod TEXT(3) DEFAULT \"abcdef\", CONSTRAINT pk PRIMARY KEY (id))", "ok",
     "priveľa", "Text dĺžky 6 znakov"},
    {"ANullDefaultOfARequiredField",
     "CREATE TABLE tbl_a (id LONG, kod LONG NOT NULL DEFAULT Null, CONSTRAINT pk PRIMARY KEY (id))", "1", "x",
     "je povinné"},
    {"ARefusedDefaultOfAFieldOnlyTheNewStructureHas",
     "CREATE TABLE tbl_a (id LONG, kod TEXT(10), znak TEXT(3) DEFAULT \"abcdef\", CONSTRAINT pk PRIMARY KEY "
     "(id))",
     "ok", "ok", "Text dĺžky 6 znakov", true},
};

class CarriedRowsRefusedDefault : public CarriedRowsTest,
                                  public ::testing::WithParamInterface<RefusedDefaultCase> {};

TEST_P(CarriedRowsRefusedDefault, EveryRowIsCarriedOrReportedOnItsOwn) {
  const RefusedDefaultCase& c = GetParam();
  constexpr int kRows = 1025;
  MakeDb(old_, {"CREATE TABLE tbl_a (id LONG, kod TEXT(10))"});
  std::vector<std::string> refused, carried;
  {
    auto db = engine_.OpenDatabase(old_);
    auto rs = db->OpenRecordset("tbl_a", dao::dbOpenDynaset);
    for (int id = 1; id <= kRows; ++id) {
      const bool bad = id % 100 == 0;
      rs->AddNew();
      rs->Fields().Item("id").SetValue(dao::Value(id));
      rs->Fields().Item("kod").SetValue(dao::Value(bad ? c.bad : c.good));
      rs->Update();
      (bad || c.all_refused ? refused : carried).push_back(std::to_string(id));
    }
  }
  MakeDb(new_, {c.new_table});
  std::string errors;
  EXPECT_TRUE(Append(errors));
  std::vector<std::string> expected_lines;
  for (const std::string& id : refused)
    expected_lines.push_back("tbl_a " + id);
  EXPECT_EQ(Reported(errors, c.refusal), expected_lines);
  EXPECT_EQ(Rows(new_, "SELECT id FROM tbl_a ORDER BY id"), carried);
  EXPECT_EQ(refused.size() + carried.size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(errors.find("\r\n..."), std::string::npos) << errors.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(Cases, CarriedRowsRefusedDefault, ::testing::ValuesIn(kRefusedDefaultCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Rows that refer to rows of their own table or of a table that refers back: every row whose
// related row is there once the transfer ends is carried, whatever the order of the old rows;
// the others are reported once each with their row number in the old table.
struct RelatedCase {
  const char* name;
  std::vector<std::string> schema;  // of both databases
  std::vector<std::string> template_rows;
  std::vector<std::string> old_rows;
  std::vector<std::pair<std::string, std::vector<std::string>>> carried;  // query, rows
  std::vector<std::string> reported;                                      // "table n"
  bool cycle = false;                                                     // A refers to B besides B to A
};

void PrintTo(const RelatedCase& c, std::ostream* out) {
  *out << c.name;
}

const std::vector<std::string> kTree = {
    "CREATE TABLE strom (id LONG, rodic LONG, CONSTRAINT pk PRIMARY KEY (id), CONSTRAINT r_s FOREIGN KEY "
    "(rodic) "
    "REFERENCES strom (id))",
    "CREATE TABLE list (id LONG, strom_id LONG, CONSTRAINT r_l FOREIGN KEY (strom_id) REFERENCES strom "
    "(id))"};
const std::vector<std::string> kPair = {
    "CREATE TABLE A (id LONG, b_id LONG, CONSTRAINT pk PRIMARY KEY (id))",
    "CREATE TABLE B (id LONG, a_id LONG, CONSTRAINT pk PRIMARY KEY (id), CONSTRAINT r_ba FOREIGN KEY (a_id) "
    "REFERENCES A (id))"};

const RelatedCase kRelatedCases[] = {
    {"ChildrenListedBeforeTheirParents",
     kTree,
     {"INSERT INTO strom VALUES (9, Null)", "INSERT INTO strom VALUES (10, 9)",
      "INSERT INTO list VALUES (5, 10)"},
     {"INSERT INTO strom VALUES (4, 3)", "INSERT INTO strom VALUES (3, 1)", "INSERT INTO strom VALUES (2, 4)",
      "INSERT INTO strom VALUES (1, Null)", "INSERT INTO strom VALUES (5, 5)",
      "INSERT INTO list VALUES (1, 4)", "INSERT INTO list VALUES (2, 2)",
      "INSERT INTO list VALUES (3, Null)"},
     {{"SELECT * FROM strom ORDER BY id", {"1|Null", "2|4", "3|1", "4|3", "5|5"}},
      {"SELECT * FROM list ORDER BY id", {"1|4", "2|2", "3|Null"}}},
     {}},
    {"ARowWhoseParentNeverComes",
     kTree,
     {},
     {"INSERT INTO strom VALUES (3, 2)", "INSERT INTO strom VALUES (1, Null)",
      "INSERT INTO strom VALUES (2, 99)", "INSERT INTO strom VALUES (4, 1)", "INSERT INTO list VALUES (1, 3)",
      "INSERT INTO list VALUES (2, 4)"},
     {{"SELECT * FROM strom ORDER BY id", {"1|Null", "4|1"}}, {"SELECT * FROM list ORDER BY id", {"2|4"}}},
     {"list 1", "strom 1", "strom 3"}},
    {"TablesThatReferToEachOther",
     kPair,
     // Template rows that refer to each other: neither table can be emptied before the other.
     {"INSERT INTO A VALUES (7, 8)", "INSERT INTO B VALUES (8, 7)"},
     {"INSERT INTO A VALUES (1, Null)", "INSERT INTO A VALUES (2, 10)", "INSERT INTO A VALUES (3, 30)",
      "INSERT INTO B VALUES (30, 3)", "INSERT INTO B VALUES (10, 1)", "INSERT INTO B VALUES (40, 77)"},
     {{"SELECT * FROM A ORDER BY id", {"1|Null", "2|10", "3|30"}},
      {"SELECT * FROM B ORDER BY id", {"10|1", "30|3"}}},
     {"B 3"},
     true},
};

class CarriedRowsRelated : public CarriedRowsTest, public ::testing::WithParamInterface<RelatedCase> {
 protected:
  void Make(const std::string& path, const std::vector<std::string>& rows) {
    MakeDb(path, GetParam().schema);
    WriteRows(path, rows);
    if (GetParam().cycle)
      AddRelation(path, "A", "CONSTRAINT r_ab FOREIGN KEY (b_id) REFERENCES B (id)");
  }
};

TEST_P(CarriedRowsRelated, RowsWhoseRelatedRowsComeAreCarried) {
  const RelatedCase& c = GetParam();
  Make(old_, c.old_rows);
  Make(new_, c.template_rows);
  std::string errors;
  EXPECT_TRUE(Append(errors)) << errors;
  for (const auto& [query, rows] : c.carried)
    EXPECT_EQ(Rows(new_, query), rows) << query;
  std::vector<std::string> reported = Reported(errors);
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(reported, c.reported) << errors;
  EXPECT_EQ(Reported(errors, "chýba súvisiaci záznam").size(), c.reported.size()) << errors;
}

INSTANTIATE_TEST_SUITE_P(Cases, CarriedRowsRelated, ::testing::ValuesIn(kRelatedCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace halv::dbupgrade::testing
