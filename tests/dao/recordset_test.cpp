// Recordsets: moving, counting, finding, appending and the errors of appending.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>

#include "dao/errors.h"
#include "dao_fixture.h"
#include "support/statement_count.h"
#include "util/utf8_path.h"

namespace halv::dao::testing {
namespace {

class Recordsets : public DaoTest {
 protected:
  std::unique_ptr<Database> Numbers(int rows) {
    auto db =
        Create("n.mdb", {"CREATE TABLE tbl_Cisla (id LONG, txt TEXT(20), CONSTRAINT pk PRIMARY KEY (id))",
                         "CREATE TABLE tbl_Kopia (id LONG, txt TEXT(20), CONSTRAINT pk PRIMARY KEY (id))"});
    for (int i = 1; i <= rows; ++i) {
      db->Execute("INSERT INTO tbl_Cisla VALUES (?, ?)", 0, {Value(i), Value("riadok " + std::to_string(i))});
    }
    return db;
  }
};

TEST_F(Recordsets, SnapshotCountsAfterMoveLastAndWalks) {
  auto db = Numbers(5);
  auto rs = db->OpenRecordset("SELECT * FROM tbl_Cisla ORDER BY id DESC", dbOpenSnapshot);
  EXPECT_FALSE(rs->Eof());
  EXPECT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->AbsolutePosition(), 0);
  EXPECT_EQ(rs->Fields().Item("ID").Value(), Value(5));
  rs->MoveLast();
  EXPECT_EQ(rs->RecordCount(), 5);
  EXPECT_EQ(rs->Fields().Item(0).Value(), Value(1));
  EXPECT_EQ(rs->AbsolutePosition(), 4);
  rs->MoveFirst();
  std::vector<std::string> seen;
  while (!rs->Eof()) {
    seen.push_back(ToText(rs->Fields().Item("txt").Value()));
    rs->MoveNext();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"riadok 5", "riadok 4", "riadok 3", "riadok 2", "riadok 1"}));
  EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), kJetNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs->Fields().Item(0).Value(); }), kJetNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs->AddNew(); }), kJetReadOnly);
  EXPECT_EQ(ErrorOf([&] { rs->Fields().Item("chyba"); }), kJetItemNotFound);

  auto empty = db->OpenRecordset("tbl_Kopia", dbOpenSnapshot);
  EXPECT_TRUE(empty->Eof());
  EXPECT_TRUE(empty->Bof());
  EXPECT_EQ(empty->RecordCount(), 0);
  EXPECT_EQ(empty->AbsolutePosition(), -1);
  EXPECT_EQ(ErrorOf([&] { db->OpenRecordset("tbl_Chyba"); }), kJetTableNotFound);
}

TEST_F(Recordsets, SnapshotStaysStableWhileTheDatabaseWritesElsewhere) {
  auto db = Numbers(300);
  auto source = db->OpenRecordset("SELECT * FROM tbl_Cisla", dbOpenSnapshot);
  source->MoveLast();
  const long count = source->RecordCount();
  source->MoveFirst();
  auto target = db->OpenRecordset("SELECT * FROM tbl_Kopia", dbOpenDynaset);
  long copied = 0;
  while (!source->Eof()) {
    target->AddNew();
    for (const auto& f : source->Fields())
      target->Fields().Item(f->Name()).SetValue(f->Value());
    target->Update();
    ++copied;
    if (copied % 100 == 0) {
      engine_.Idle(dbRefreshCache);                       // commits while the snapshot reads
      db->Execute("DELETE FROM tbl_Kopia WHERE id < 0");  // a statement of its own meanwhile
    }
    source->MoveNext();
  }
  EXPECT_EQ(count, 300);
  EXPECT_EQ(copied, 300);
  EXPECT_EQ(source->RecordCount(), 300);
  target->Close();
  EXPECT_EQ(Column(*db, "SELECT Count(*) FROM tbl_Kopia"), std::vector<std::string>{"300"});
  EXPECT_EQ(Column(*db, "SELECT txt FROM tbl_Kopia WHERE id = 300"), std::vector<std::string>{"riadok 300"});
}

TEST_F(Recordsets, FindFirstAndNoMatch) {
  auto db = Numbers(10);
  auto rs = db->OpenRecordset("SELECT * FROM tbl_Cisla ORDER BY id", dbOpenDynaset);
  rs->FindFirst("txt = \"RIADOK 7\"");
  EXPECT_FALSE(rs->NoMatch());
  EXPECT_EQ(rs->AbsolutePosition(), 6);
  EXPECT_EQ(rs->Fields().Item("id").Value(), Value(7));
  rs->FindFirst("id > 100");
  EXPECT_TRUE(rs->NoMatch());
  EXPECT_EQ(rs->Fields().Item("id").Value(), Value(7));
}

TEST_F(Recordsets, AppendingKeepsJetRulesWhereDaoRaisesThem) {
  auto db = Create("a.mdb",
                   {
                       "CREATE TABLE tbl_Druh (id LONG, CONSTRAINT pk PRIMARY KEY (id))",
                       "CREATE TABLE tbl_Vec (id COUNTER, id_druh LONG, txt_nazov TEXT(5) NOT NULL, "
                       "int_pocet SHORT DEFAULT 3, "
                       "dat_kedy DATETIME, CONSTRAINT pk PRIMARY KEY (id), CONSTRAINT uq UNIQUE (txt_nazov), "
                       "CONSTRAINT rel FOREIGN KEY (id_druh) REFERENCES tbl_Druh (id))",
                       "INSERT INTO tbl_Druh VALUES (1)",
                   });
  auto rs = db->OpenRecordset("tbl_Vec", dbOpenDynaset);
  EXPECT_EQ(ErrorOf([&] { rs->Fields().Item("txt_nazov").SetValue(Value("x")); }), kJetUpdateWithoutAddNew);
  rs->AddNew();
  // At assignment: a value that does not convert, a text longer than the field.
  EXPECT_EQ(ErrorOf([&] { rs->Fields().Item("int_pocet").SetValue(Value("veľa")); }), kJetConversion);
  EXPECT_EQ(ErrorOf([&] { rs->Fields().Item("int_pocet").SetValue(Value(int32_t{70000})); }), kJetConversion);
  EXPECT_EQ(ErrorOf([&] { rs->Fields().Item("txt_nazov").SetValue(Value("dlhý text")); }), kJetTextTooLong);
  // At Update: a Null in a required field, a missing related row, a duplicate key.
  EXPECT_EQ(ErrorOf([&] { rs->Update(); }), kJetRequired);
  rs->Fields().Item("txt_nazov").SetValue(Value("čaj"));
  rs->Fields().Item("id_druh").SetValue(Value("2"));
  const std::string related = MessageOf([&] { rs->Update(); });
  EXPECT_NE(related.find("tbl_Druh"), std::string::npos) << related;
  rs->Fields().Item("id_druh").SetValue(Value(1));
  rs->Fields().Item("dat_kedy").SetValue(Value("31.1.2024 8:30"));
  rs->Update();
  rs->AddNew();
  rs->Fields().Item("txt_nazov").SetValue(Value("ČAJ"));
  EXPECT_EQ(ErrorOf([&] { rs->Update(); }), kJetDuplicateKey);
  rs->Fields().Item("txt_nazov").SetValue(Value("káva"));
  rs->Fields().Item("int_pocet").SetValue(Value(2.5));
  rs->Update();
  rs->Close();

  auto check = db->OpenRecordset("SELECT * FROM tbl_Vec ORDER BY id", dbOpenSnapshot);
  check->MoveLast();
  ASSERT_EQ(check->RecordCount(), 2);
  check->MoveFirst();
  EXPECT_EQ(check->Fields().Item("id").Value(), Value(1));
  EXPECT_EQ(check->Fields().Item("int_pocet").Value(), Value(int16_t{3}));
  EXPECT_EQ(ToText(check->Fields().Item("dat_kedy").Value()), "2024-01-31 08:30:00");
  EXPECT_EQ(check->Fields().Item("dat_kedy").Type(), dbDate);
  check->MoveNext();
  EXPECT_EQ(check->Fields().Item("id").Value(), Value(2));
  EXPECT_EQ(check->Fields().Item("int_pocet").Value(), Value(int16_t{2}));
  EXPECT_TRUE(check->Fields().Item("dat_kedy").Value().IsNull());
}

// Rows added in key order wait and go to the file many at a time; every row that breaks a key
// still fails at its own Update, wherever it falls among the waiting ones.
TEST_F(Recordsets, EveryRowFailsAtItsOwnUpdateWhileRowsWaitInBatches) {
  constexpr int kAuto = 0;  // the id left unassigned
  struct Case {
    std::string name;
    std::string table;
    std::vector<int> ids;
    std::vector<int> failing;  // positions in ids that raise a duplicate key
    std::vector<std::string> stored;
  };
  std::vector<int> ordered;
  for (int i = 1; i <= 600; ++i)
    ordered.push_back(i);
  auto with = [](std::vector<int> ids, std::initializer_list<int> more) {
    ids.insert(ids.end(), more);
    return ids;
  };
  const std::vector<Case> cases = {
      {"past two full batches, then a repeat of a written row and one of a waiting row",
       "CREATE TABLE t (id LONG, txt TEXT(20), CONSTRAINT pk PRIMARY KEY (id))",
       with(ordered, {7, 599, 601}),
       {600, 601},
       {"601", "601"}},
      {"out of key order",
       "CREATE TABLE t (id LONG, txt TEXT(20), CONSTRAINT pk PRIMARY KEY (id))",
       {5, 3, 4, 1, 2, 5, 6},
       {5},
       {"6", "6"}},
      {"counter numbered by the file between given ones",
       "CREATE TABLE t (id COUNTER, txt TEXT(20), CONSTRAINT pk PRIMARY KEY (id))",
       {kAuto, kAuto, kAuto, 2, 10, kAuto, 11},
       {3, 6},
       {"5", "11"}},
      {"a unique text key",
       "CREATE TABLE t (id LONG, txt TEXT(20), CONSTRAINT uq UNIQUE (txt))",
       with(ordered, {7, 601}),
       {600},
       {"601", "601"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = Create("b.mdb", {c.table});
    auto rs = db->OpenRecordset("t", dbOpenDynaset);
    std::vector<int> failing;
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      rs->AddNew();
      if (c.ids[i] != kAuto)
        rs->Fields().Item("id").SetValue(Value(c.ids[i]));
      rs->Fields().Item("txt").SetValue(Value("riadok " + std::to_string(c.ids[i])));
      const long error = ErrorOf([&] { rs->Update(); });
      if (error != 0) {
        EXPECT_EQ(error, kJetDuplicateKey) << "row " << i;
        failing.push_back(static_cast<int>(i));
      }
    }
    EXPECT_EQ(failing, c.failing);
    // Statements read the waiting rows; another connection sees them once Idle has written them.
    const std::vector<std::string> stored = {Column(*db, "SELECT Count(*) FROM t")[0],
                                             Column(*db, "SELECT Max(id) FROM t")[0]};
    EXPECT_EQ(stored, c.stored);
    auto other = engine_.OpenDatabase("C:\\b.mdb");
    EXPECT_EQ(Column(*other, "SELECT Count(*) FROM t"), std::vector<std::string>{"0"});
    engine_.Idle(dbRefreshCache);
    EXPECT_EQ(Column(*other, "SELECT Count(*) FROM t"), std::vector<std::string>{c.stored[0]});
    other->Close();
    rs->Close();
    db->Close();
    root_.Env().DeleteFile("C:\\b.mdb");
  }
}

// A caller that takes the refusals itself lets the rows of a table with a relation wait in
// batches; each row that the file refuses still gets the very error its Update raises when rows
// do not wait, and every other row is written.
TEST_F(Recordsets, RefusalsTakenLaterAreEachTheErrorOfTheirOwnUpdate) {
  constexpr int kRows = 2000;
  constexpr int kOrphan = 300;       // refers to a missing row, in the middle of a full batch
  constexpr int kRepeat = 600;       // repeats the key of the row before it
  constexpr int kLateOrphan = 1990;  // among the last rows, written at Close
  struct Run {
    std::map<int, std::string> errors;  // by row
    std::vector<std::string> stored;
    int inserts;
  };
  const auto run = [&](bool keep) {
    auto db = Create("r.mdb",
                     {"CREATE TABLE tbl_Druh (id LONG, CONSTRAINT pk PRIMARY KEY (id))",
                      "INSERT INTO tbl_Druh VALUES (1)", "INSERT INTO tbl_Druh VALUES (2)",
                      "CREATE TABLE t (id LONG, id_druh LONG, txt TEXT(20), CONSTRAINT pk PRIMARY KEY (id), "
                      "CONSTRAINT rel FOREIGN KEY (id_druh) REFERENCES tbl_Druh (id))"});
    db->Close();
    halv::testing::StatementCount count;
    db = engine_.OpenDatabase("C:\\r.mdb");
    Run out;
    auto rs = db->OpenRecordset("t", dbOpenDynaset);
    if (keep)
      rs->KeepRefusals();
    std::vector<int> row_of_update = {0};
    const auto take = [&] {
      for (const RefusedRow& r : rs->TakeRefusals())
        out.errors[row_of_update[static_cast<std::size_t>(r.update)]] = r.error.Description();
    };
    for (int i = 1; i <= kRows; ++i) {
      rs->AddNew();
      rs->Fields().Item("id").SetValue(Value(i == kRepeat ? i - 1 : i));
      rs->Fields().Item("id_druh").SetValue(Value(i == kOrphan || i == kLateOrphan ? 9 : i % 2 + 1));
      rs->Fields().Item("txt").SetValue(Value("riadok " + std::to_string(i)));
      const std::string error = MessageOf([&] { rs->Update(); });
      if (error.empty()) {
        row_of_update.push_back(i);
      } else {
        out.errors[i] = error;
        rs->CancelUpdate();
      }
      take();
    }
    rs->Close();
    take();
    out.inserts = count.Of("INSERT INTO \"main\".\"t\"");
    out.stored = Column(*db, "SELECT Count(*) & '|' & Sum(id) & '|' & Max(txt) FROM t");
    db->Close();
    root_.Env().DeleteFile("C:\\r.mdb");
    return out;
  };
  const Run alone = run(false);
  const Run batched = run(true);
  EXPECT_EQ(alone.errors.size(), 3u);
  EXPECT_NE(alone.errors.at(kOrphan).find("tbl_Druh"), std::string::npos) << alone.errors.at(kOrphan);
  EXPECT_EQ(batched.errors, alone.errors);
  EXPECT_EQ(batched.stored, alone.stored);
  const long sum = long{kRows} * (kRows + 1) / 2 - kOrphan - kRepeat - kLateOrphan;
  EXPECT_EQ(alone.stored, std::vector<std::string>{"1997|" + std::to_string(sum) + "|riadok 999"});
  EXPECT_GE(alone.inserts, kRows);
  // The full batches go in one INSERT each; the one with the refused row is written again row
  // by row.
  EXPECT_LT(batched.inserts, kRows / 4) << batched.inserts;
}

// A default is held to its field's rules as an assigned value is: a row that leaves the field to
// a default the file refuses fails at its own Update, and only that row, while the rows around
// it wait to be written together.
TEST_F(Recordsets, ARowLeftToARefusedDefaultFailsAtItsOwnUpdate) {
  struct Case {
    std::string name;
    std::string column;  // kod: left out of every row but each third
    long error;          // of the rows that leave it out
  };
  const std::vector<Case> cases = {
      {"a text longer than the field", "kod TEXT(3) DEFAULT \"abcdef\"", kJetTextTooLong},
      {"a whole number longer than the text field", "kod TEXT(3) DEFAULT 1234", kJetTextTooLong},
      {"a real number written longer than the text field", "kod TEXT(5) DEFAULT 1e3", kJetTextTooLong},
      {"a Null in a required field", "kod LONG NOT NULL DEFAULT Null", kJetRequired},
      {"a required field without a default", "kod LONG NOT NULL", kJetRequired},
      {"a text that fits", "kod TEXT(6) DEFAULT \"abcdef\"", 0},
      {"a real number that fits", "kod TEXT(6) DEFAULT 1e3", 0},
  };
  constexpr int kRows = 600;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = Create("d.mdb", {"CREATE TABLE t (id LONG, " + c.column + ", CONSTRAINT pk PRIMARY KEY (id))"});
    auto rs = db->OpenRecordset("t", dbOpenDynaset);
    long saved = 0;
    for (int i = 1; i <= kRows; ++i) {
      rs->AddNew();
      rs->Fields().Item("id").SetValue(Value(i));
      const bool assigned = i % 3 == 0;
      if (assigned)
        rs->Fields().Item("kod").SetValue(Value(int32_t{7}));
      const long error = ErrorOf([&] { rs->Update(); });
      EXPECT_EQ(error, assigned ? 0 : c.error) << "row " << i;
      if (error == 0) {
        ++saved;
      } else {
        rs->CancelUpdate();
      }
    }
    rs->Close();
    EXPECT_EQ(Column(*db, "SELECT Count(*) FROM t"), std::vector<std::string>{std::to_string(saved)});
    db->Close();
    root_.Env().DeleteFile("C:\\d.mdb");
  }
}

// The transfer writes what waits every fraction of a second, long before a batch fills: those
// rows still go many to an INSERT, in a few statements of falling sizes, not one by one.
TEST_F(Recordsets, RowsWrittenBeforeTheirBatchFillsStillGoManyToAnInsert) {
  constexpr int kRows = 1000;
  constexpr int kRowsPerWrite = 100;
  // The first row after each write takes the file's lock and goes alone; 99 = 64 + 32 + 2 + 1.
  constexpr int kInsertsPerWrite = 5;
  Numbers(0)->Close();
  halv::testing::StatementCount count;
  auto db = engine_.OpenDatabase("C:\\n.mdb");
  auto rs = db->OpenRecordset("tbl_Kopia", dbOpenDynaset);
  for (int i = 1; i <= kRows; ++i) {
    rs->AddNew();
    rs->Fields().Item("id").SetValue(Value(i));
    rs->Fields().Item("txt").SetValue(Value("riadok " + std::to_string(i)));
    rs->Update();
    if (i % kRowsPerWrite == 0)
      engine_.Idle(dbRefreshCache);
  }
  rs->Close();
  EXPECT_EQ(count.Of("INSERT INTO \"main\".\"tbl_Kopia\""), kRows / kRowsPerWrite * kInsertsPerWrite);
  EXPECT_EQ(Column(*db, "SELECT Count(*) & '|' & Sum(id) & '|' & Max(txt) FROM tbl_Kopia"),
            std::vector<std::string>{"1000|500500|riadok 999"});
}

TEST_F(Recordsets, TwoDynasetsOfOneTableTakingTurnsSeeEachOthersRows) {
  auto db = Numbers(0);
  auto first = db->OpenRecordset("tbl_Kopia", dbOpenDynaset);
  auto second = db->OpenRecordset("tbl_Kopia", dbOpenDynaset);
  const std::vector<std::pair<Recordset*, int>> turns = {
      {first.get(), 1}, {second.get(), 2}, {first.get(), 2}, {second.get(), 3}, {first.get(), 3}};
  std::vector<long> errors;
  for (const auto& [rs, id] : turns) {
    rs->AddNew();
    rs->Fields().Item("id").SetValue(Value(id));
    errors.push_back(ErrorOf([rs = rs] { rs->Update(); }));
  }
  EXPECT_EQ(errors, (std::vector<long>{0, 0, kJetDuplicateKey, 0, kJetDuplicateKey}));
  EXPECT_EQ(Column(*db, "SELECT id FROM tbl_Kopia ORDER BY id"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(Recordsets, EveryTypeRoundTripsThroughTheFile) {
  auto db =
      Create("r.mdb", {"CREATE TABLE t (b BIT, y BYTE, i SHORT, l LONG, c CURRENCY, s SINGLE, d DOUBLE, "
                       "t DATETIME, x TEXT(10), m MEMO, g GUID, n BINARY(4), o LONGBINARY)"});
  const std::vector<Value> values = {Value(true),
                                     Value(uint8_t{200}),
                                     Value(int16_t{-300}),
                                     Value(int32_t{100000}),
                                     Value(Currency{-123456789}),
                                     Value(1.5f),
                                     Value(0.1),
                                     Value(DateTime{45322.25}),
                                     Value("00123"),
                                     Value("1e5"),
                                     Value("{0F8FAD5B-D9CB-469F-A165-70867728950E}"),
                                     Value(Bytes{std::string("\0\1\2", 3)}),
                                     Value(Bytes{"obsah"})};
  {
    auto rs = db->OpenRecordset("t", dbOpenDynaset);
    rs->AddNew();
    for (std::size_t i = 0; i < values.size(); ++i)
      rs->Fields().Item(static_cast<int>(i)).SetValue(values[i]);
    rs->Update();
  }
  db->Close();
  auto again = engine_.OpenDatabase("C:\\r.mdb");
  auto rs = again->OpenRecordset("t", dbOpenSnapshot);
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(rs->Fields().Item(static_cast<int>(i)).Value(), values[i])
        << rs->Fields().Item(static_cast<int>(i)).Name();
  }
}

// A recordset whose first row cannot be read fails to open and leaves nothing behind: the
// database then closes as if it had never been asked for it.
TEST_F(Recordsets, ARecordsetThatFailsToOpenLeavesNothingForTheDatabaseToClose) {
  {
    auto db = Create("p.mdb", {"CREATE TABLE t (id LONG, txt TEXT(200), CONSTRAINT pk PRIMARY KEY (id))"});
    auto rs = db->OpenRecordset("t", dbOpenDynaset);
    for (int i = 1; i <= 400; ++i) {
      rs->AddNew();
      rs->Fields().Item("id").SetValue(Value(i));
      rs->Fields().Item("txt").SetValue(Value(std::string(200, 'x')));
      rs->Update();
    }
  }
  // The table's pages are damaged from its root on: its catalogue reads, its rows do not.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(util::Utf8Path(root_.DriveC() / "p.mdb").c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(
      raw, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema WHERE name = 't'",
      -1, &q, nullptr);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  const auto from = static_cast<std::size_t>(sqlite3_column_int64(q, 0) - 1) *
                    static_cast<std::size_t>(sqlite3_column_int64(q, 1));
  sqlite3_finalize(q);
  sqlite3_close(raw);
  std::string bytes = root_.Get("drive_c/p.mdb");
  ASSERT_LT(from, bytes.size());
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), '\xFF');
  root_.Put("drive_c/p.mdb", bytes);
  auto db = engine_.OpenDatabase("C:\\p.mdb");
  EXPECT_NE(ErrorOf([&] { db->OpenRecordset("SELECT * FROM t", dbOpenSnapshot); }), 0);
  db->Close();
  EXPECT_NO_THROW(root_.Env().DeleteFile("C:\\p.mdb"));
}

}  // namespace
}  // namespace halv::dao::testing
