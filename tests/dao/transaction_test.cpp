// The caller's transaction on a database: what its statements and recordsets write, in the
// database and through a linked file, is kept together by CommitTrans or undone by Rollback,
// also after a statement in it failed.

#include <gtest/gtest.h>

#include "dao/errors.h"
#include "dao_fixture.h"

namespace halv::dao::testing {
namespace {

class Transactions : public DaoTest {
 protected:
  Transactions() {
    root_.Put("drive_c/Data/.keep", "");
    Create("Data\\ciel.mdb", {"CREATE TABLE tbl_ciel (id LONG, CONSTRAINT pk PRIMARY KEY (id))",
                              "INSERT INTO tbl_ciel VALUES (1)"});
    db_ = Create("sablona.mdb", {"CREATE TABLE tbl_vlastna (id LONG)", "INSERT INTO tbl_vlastna VALUES (1)"});
    auto td = db_->CreateTableDef("tbl_ciel");
    td->SetConnect(";DATABASE=C:\\Data\\ciel.mdb");
    td->SetSourceTableName("tbl_ciel");
    db_->TableDefs().Append(std::move(td));
    db_->TableDefs().Refresh();
  }

  // The keys of both tables, as one text.
  std::string Keys() {
    std::string out;
    for (const char* sql :
         {"SELECT id FROM tbl_vlastna ORDER BY id", "SELECT id FROM tbl_ciel ORDER BY id"}) {
      for (const std::string& key : Column(*db_, sql))
        out += key + " ";
      out += "| ";
    }
    return out;
  }

  std::unique_ptr<Database> db_;
};

TEST_F(Transactions, CommitKeepsAndRollbackUndoesEveryWriteSinceBegin) {
  struct Case {
    bool commit;
    std::string keys;
  };
  const std::vector<Case> cases = {{true, "1 2 3 | 1 2 4 | "}, {false, "1 | 1 | "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commit);
    db_->Execute("DELETE * FROM tbl_vlastna WHERE id > 1");
    db_->Execute("DELETE * FROM tbl_ciel WHERE id > 1");
    db_->BeginTrans();
    db_->Execute("INSERT INTO tbl_vlastna VALUES (2)");
    db_->Execute("INSERT INTO tbl_ciel VALUES (2)");
    // A statement that fails changes nothing and the transaction goes on.
    EXPECT_EQ(ErrorOf([&] { db_->Execute("INSERT INTO tbl_ciel VALUES (1)", dbFailOnError); }),
              kJetDuplicateKey);
    EXPECT_EQ(ErrorOf([&] { db_->Execute("DELETE * FROM tbl_chyba"); }), kJetTableNotFound);
    {
      auto rs = db_->OpenRecordset("tbl_vlastna");
      rs->AddNew();
      rs->Fields().Item("id").SetValue(Value(int32_t{3}));
      rs->Update();
    }
    db_->Execute("INSERT INTO tbl_ciel VALUES (4)");
    if (c.commit)
      db_->CommitTrans();
    else
      db_->Rollback();
    EXPECT_EQ(Keys(), c.keys);
  }
  // Reopened, the file has what was committed last.
  db_->Close();
  db_ = engine_.OpenDatabase("C:\\sablona.mdb");
  EXPECT_EQ(Keys(), "1 | 1 | ");
}

TEST_F(Transactions, OneAtATime) {
  EXPECT_EQ(ErrorOf([&] { db_->CommitTrans(); }), kJetInvalidOperation);
  db_->Rollback();  // none open: nothing happens
  db_->BeginTrans();
  EXPECT_EQ(ErrorOf([&] { db_->BeginTrans(); }), kJetInvalidOperation);
  db_->Execute("INSERT INTO tbl_vlastna VALUES (5)");
  db_->CommitTrans();
  db_->Rollback();
  EXPECT_EQ(Keys(), "1 5 | 1 | ");
}

// A work copy keeps its journal in memory, and a rollback still undoes its writes; a linked file
// is someone's database and keeps its journal on the disk.
TEST_F(Transactions, AWorkCopyRollsBackWithoutAJournalBesideIt) {
  EXPECT_EQ(Keys(), "1 | 1 | ");  // the link is reached already
  db_->UseAsWorkCopy();
  db_->BeginTrans();
  db_->Execute("INSERT INTO tbl_vlastna VALUES (2)");
  db_->Execute("INSERT INTO tbl_ciel VALUES (2)");
  EXPECT_FALSE(root_.Env().FileExists("C:\\sablona.mdb-journal"));
  EXPECT_TRUE(root_.Env().FileExists("C:\\Data\\ciel.mdb-journal"));
  db_->Rollback();
  EXPECT_EQ(Keys(), "1 | 1 | ");
}

}  // namespace
}  // namespace halv::dao::testing
