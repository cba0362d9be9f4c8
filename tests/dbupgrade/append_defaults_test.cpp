// The structure check and the data transfer between a user's database and a new structure.

#include <gtest/gtest.h>

#include <functional>

#include "dao/constants.h"
#include "dbupgrade/structure_check.h"
#include "dbupgrade/upgrade_fixture.h"
#include "util/log.h"

namespace halv::dbupgrade::testing {
namespace {

// Notes every caption the progress bar shows when the message loop is served.
class RecordingShell : public halv::testing::ScriptedShell {
 public:
  // Both labels must be set before the shell is handed over, since DoEvents reads through them
  // without a check.
  ui::Label* label1 = nullptr;
  ui::Label* label2 = nullptr;
  std::vector<std::string> captions;
  void DoEvents() override {
    ScriptedShell::DoEvents();
    // The second label counts only while it is visible, and its text follows the first with
    // nothing between them.
    const std::string caption = label1->caption + (label2->visible ? label2->caption : "");
    // Only a caption equal to the one just before it is dropped, so the list shows changes in
    // order and a caption that comes back later is noted again.
    if (captions.empty() || captions.back() != caption)
      captions.push_back(caption);
  }
};

// Runs AppendDefaults on two files made by each test: old_ holds the user's rows and new_ the
// structure that receives them. The tests then read new_, the error text and the message boxes.
class AppendDefaultsTest : public UpgradeTest {
 protected:
  const std::string new_ = "C:\\new.mdb";
  const std::string old_ = "C:\\old.mdb";

  // Without a shell of its own a test gets shell_, and its boxes are found there; with one, the
  // boxes land in the shell passed in.
  bool Append(std::string& errors, ui::Shell* shell = nullptr) {
    return AppendDefaults(new_, old_, &bar_, &label1_, &label2_, errors, engine_, shell ? *shell : shell_);
  }
  // Tables of the new database that are not local: attached tables left behind.
  std::vector<std::string> Links() {
    std::vector<std::string> out;
    auto db = engine_.OpenDatabase(new_);
    for (int i = 0; i < db->TableDefs().Count(); ++i) {
      // Compared for equality, not as a bit, so a table that has further attributes set beside
      // this one is not listed.
      if (db->TableDefs().Item(i).Attributes() == dao::dbAttachedTable)
        out.push_back(db->TableDefs().Item(i).Name());
    }
    return out;
  }
};

TEST_F(AppendDefaultsTest, CarriesTheOldRowsIntoTheNewStructure) {
  // The tables cover each way the two files can differ: tbl_zrusena and _tbl_osoby exist only in
  // the old file and are left out without a conflict, tbl_sablonova exists only in the new one and
  // keeps its row 7, and tbl_prazdna is in both but empty in the old one, so its template row 5
  // has to go.
  MakeDb(old_, {"CREATE TABLE tbl_osoby (id LONG, meno TEXT(20), CONSTRAINT pk PRIMARY KEY (id))",
                "INSERT INTO tbl_osoby VALUES (2, 'Žofia')", "INSERT INTO tbl_osoby VALUES (1, 'Ján')",
                "CREATE TABLE tbl_zrusena (id LONG)", "INSERT INTO tbl_zrusena VALUES (1)",
                "CREATE TABLE tbl_prazdna (id LONG)", "CREATE TABLE _tbl_osoby (x LONG)"});
  MakeDb(
      new_,
      {"CREATE TABLE tbl_osoby (id LONG, meno TEXT(20), stav LONG DEFAULT 3, CONSTRAINT pk PRIMARY KEY (id))",
       "INSERT INTO tbl_osoby VALUES (9, 'šablóna', 0)", "CREATE TABLE tbl_sablonova (id LONG)",
       "INSERT INTO tbl_sablonova VALUES (7)", "CREATE TABLE tbl_prazdna (id LONG)",
       "INSERT INTO tbl_prazdna VALUES (5)"});
  const std::string old_bytes = Bytes(old_);
  std::string errors;
  EXPECT_TRUE(Append(errors)) << errors;
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(shell_.boxes.empty());
  // In the order the old table gives them, the new field at its default.
  std::vector<std::string> carried;
  // The old row \"2|Žofia\" becomes \"2|Žofia|3\", as stav is the last column and its default is
  // 3. The template row 9 with its stav of 0 must not show up.
  for (const std::string& row : Rows(old_, "SELECT * FROM tbl_osoby"))
    carried.push_back(row + "|3");
  EXPECT_EQ(carried, (std::vector<std::string>{"2|Žofia|3", "1|Ján|3"}));
  EXPECT_EQ(Rows(new_, "SELECT * FROM tbl_osoby"), carried);
  EXPECT_EQ(Rows(new_, "SELECT * FROM tbl_sablonova"), std::vector<std::string>{"7"});
  EXPECT_EQ(Rows(new_, "SELECT * FROM tbl_prazdna"), std::vector<std::string>{});
  EXPECT_EQ(Tables(new_), (std::vector<std::string>{"tbl_osoby", "tbl_prazdna", "tbl_sablonova"}));
  EXPECT_EQ(Links(), std::vector<std::string>{});
  EXPECT_EQ(Bytes(old_), old_bytes);
  EXPECT_EQ(bar_.tag, "100");
}

TEST_F(AppendDefaultsTest, ADroppedFieldIsAConflictAndNothingIsCarried) {
  // Three fields are missing from the new file, two in tbl_a and one in tbl_b, so the check has to
  // go on past its first finding. The id of tbl_a is spelled ID in the new file and is no
  // conflict.
  MakeDb(old_, {"CREATE TABLE tbl_a (id LONG, txt_stary TEXT(5), mem_b MEMO)",
                "INSERT INTO tbl_a VALUES (1, 'x', 'y')", "CREATE TABLE tbl_b (id LONG, bol_x BIT)"});
  MakeDb(new_,
         {"CREATE TABLE tbl_a (ID LONG)", "INSERT INTO tbl_a VALUES (5)", "CREATE TABLE tbl_b (id LONG)"});
  std::string errors;
  EXPECT_FALSE(Append(errors));
  const std::string lines =
      "Chýbajúce pole txt_stary v tabuľke tbl_a\r\nChýbajúce pole mem_b v tabuľke tbl_a\r\n"
      "Chýbajúce pole bol_x v tabuľke tbl_b\r\n";
  EXPECT_EQ(errors, lines);
  ASSERT_EQ(shell_.boxes.size(), 1u);
  EXPECT_EQ(shell_.boxes[0].title, "Kontrola štruktúr");
  EXPECT_EQ(shell_.boxes[0].icon, ui::Icon::kCritical);
  EXPECT_EQ(shell_.boxes[0].text,
            "Pri kontrole identity štruktúr sa našli tieto konflikty:\r\n\r\n" + lines +
                "\r\n\r\nAplikujte najskôr najnovší upgrade; potom proces spustite znovu.");
  // The template row is still there, so a conflict is found before any table is emptied.
  EXPECT_EQ(Rows(new_, "SELECT * FROM tbl_a"), std::vector<std::string>{"5"});
  EXPECT_EQ(Links(), std::vector<std::string>{});
}

TEST_F(AppendDefaultsTest, RowsFollowTheRelationsAndReplaceRelatedTemplateRows) {
  // C refers to B and B to A, so rows have to come in the order A, B, C and leave in the reverse
  // one. The table strom refers to itself, so the order of its own rows matters too.
  const std::vector<std::string> schema{
      "CREATE TABLE A (id LONG, CONSTRAINT pk PRIMARY KEY (id))",
      "CREATE TABLE B (id LONG, a_id LONG, CONSTRAINT pk PRIMARY KEY (id), CONSTRAINT r_ab FOREIGN KEY "
      "(a_id) "
      "REFERENCES A (id))",
      "CREATE TABLE C (id LONG, b_id LONG, CONSTRAINT r_bc FOREIGN KEY (b_id) REFERENCES B (id))",
      "CREATE TABLE strom (id LONG, rodic LONG, CONSTRAINT pk PRIMARY KEY (id), CONSTRAINT r_s FOREIGN KEY "
      "(rodic) "
      "REFERENCES strom (id))"};
  std::vector<std::string> old_statements = schema;
  for (const char* s :
       {"INSERT INTO A VALUES (1)", "INSERT INTO B VALUES (10, 1)", "INSERT INTO C VALUES (100, 10)",
        "INSERT INTO strom VALUES (1, Null)", "INSERT INTO strom VALUES (2, 1)"})
    old_statements.push_back(s);
  std::vector<std::string> new_statements = schema;
  // Template rows that refer to each other: they must go before the user's rows can come.
  for (const char* s :
       {"INSERT INTO A VALUES (2)", "INSERT INTO B VALUES (20, 2)", "INSERT INTO C VALUES (200, 20)"})
    new_statements.push_back(s);
  MakeDb(old_, old_statements);
  MakeDb(new_, new_statements);
  std::string errors;
  EXPECT_TRUE(Append(errors)) << errors;
  EXPECT_EQ(errors, "");
  // Only the user's rows are left in the chain: the template's 2, 20 and 200 are gone from A, B
  // and C.
  EXPECT_EQ(Rows(new_, "SELECT * FROM A"), std::vector<std::string>{"1"});
  EXPECT_EQ(Rows(new_, "SELECT * FROM B"), std::vector<std::string>{"10|1"});
  EXPECT_EQ(Rows(new_, "SELECT * FROM C"), std::vector<std::string>{"100|10"});
  EXPECT_EQ(Rows(new_, "SELECT * FROM strom ORDER BY id"), (std::vector<std::string>{"1|Null", "2|1"}));
}

TEST_F(AppendDefaultsTest, ATableSpelledInOtherLetterCaseIsCarried) {
  // The names differ only in ASCII letters here; letters with accents have a case of their own in
  // kUntouchedCases.
  MakeDb(old_, {"CREATE TABLE TBL_Osoby (id LONG)", "INSERT INTO TBL_Osoby VALUES (4)"});
  MakeDb(new_, {"CREATE TABLE tbl_osoby (id LONG)"});
  std::string errors;
  EXPECT_TRUE(Append(errors)) << errors;
  EXPECT_EQ(Rows(new_, "SELECT * FROM tbl_osoby"), std::vector<std::string>{"4"});
}

TEST_F(AppendDefaultsTest, TenTablesShowFivePercentEach) {
  std::vector<std::string> tables;
  for (int i = 0; i < 10; ++i) {
    const std::string t = "tbl_" + std::to_string(i);
    tables.push_back("CREATE TABLE " + t + " (id LONG)");
  }
  std::vector<std::string> old_statements = tables;
  for (int i = 0; i < 10; ++i)
    old_statements.push_back("INSERT INTO tbl_" + std::to_string(i) + " VALUES (1)");
  MakeDb(old_, old_statements);
  MakeDb(new_, tables);
  // The captions have to be noted while the transfer runs, because the labels hold only the last
  // text once it returns.
  RecordingShell shell;
  shell.label1 = &label1_;
  shell.label2 = &label2_;
  std::string errors;
  EXPECT_TRUE(Append(errors, &shell)) << errors;
  std::vector<std::string> overall;
  for (const std::string& c : shell.captions) {
    // Finding the prefix at position 0 keeps the overall captions and skips the others. What
    // follows it is compared whole, such as \"5 %\".
    if (c.rfind("Nahrávanie dát: ", 0) == 0)
      overall.push_back(c.substr(std::string("Nahrávanie dát: ").size()));
  }
  // A fresh bar already stands at 0 %, so the first drawing is 5 %.
  EXPECT_EQ(overall, (std::vector<std::string>{"5 %", "10 %", "15 %", "20 %", "25 %", "30 %", "35 %", "40 %",
                                               "45 %", "50 %", "100 %"}));
}

TEST_F(AppendDefaultsTest, RowsThatDoNotCarryOverAreListedInTheLogAndShown) {
  // All 25 rows have the id 1 and the new table has a primary key, so the first row is carried and
  // rows 2 to 25 are refused, 24 in all.
  std::vector<std::string> old_statements{"CREATE TABLE tbl_a (id LONG, txt TEXT(20))"};
  for (int i = 1; i <= 25; ++i)
    old_statements.push_back("INSERT INTO tbl_a VALUES (1, 'riadok " + std::to_string(i) + "')");
  MakeDb(std::string(kData) + "HalvDta.mdb", old_statements);
  MakeDb(std::string(kPayload) + "HalvDta.mdb",
         {"CREATE TABLE tbl_a (id LONG, txt TEXT(20), CONSTRAINT pk PRIMARY KEY (id))"});
  std::string reason;
  // The upgrade succeeds although rows were refused: they are reported, but they do not fail it.
  // The result is read at the path of the user's database, not at that of the payload.
  EXPECT_TRUE(NewUpgrader()->UpgradeStructure(std::string(kData) + "HalvDta.mdb", 2, reason)) << reason;
  EXPECT_EQ(Rows(std::string(kData) + "HalvDta.mdb", "SELECT * FROM tbl_a"),
            std::vector<std::string>{"1|riadok 1"});
  ASSERT_EQ(shell_.boxes.size(), 1u);
  const std::string& box = shell_.boxes[0].text;
  EXPECT_NE(box.find("Chyby zistené pri oprave: \r\n"), std::string::npos) << box;
  // The box lists the first 20 refused rows, 2 to 21, and only counts the remaining four, 22 to
  // 25.
  EXPECT_NE(box.find("Tabuľka tbl_a, záznam 21: "), std::string::npos) << box;
  EXPECT_EQ(box.find("Tabuľka tbl_a, záznam 22: "), std::string::npos) << box;
  EXPECT_NE(box.find("... a ďalšie riadky: 4 "), std::string::npos) << box;
  const std::string log = root_.Get("drive_c/Upg.log");
  // Only the ASCII start of the word is looked for, so the check does not depend on how the log
  // encodes the letter ľ.
  EXPECT_NE(log.find("Tabu"), std::string::npos);
  // The log is not cut short as the box is: it has room for all 24 refused rows and one line more.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 25);
}

// A migration that must leave the user's files as they were: the old database always, a third
// database that a link of the template leads to, and the new database when nothing is carried.
struct UntouchedCase {
  // Also the name of the test in GoogleTest, so it must be unique among the cases and made of
  // letters, digits and underscores only.
  const char* name;
  // Statements for MakeDb. An empty third_db means that no third file is made or compared.
  std::vector<std::string> old_db = {}, new_db = {}, third_db = {};
  std::vector<std::string> new_links = {};  // links of the template to the table of that name in the third
  const char* damaged = nullptr;            // "old" or "new": the file whose table tbl_poskodena is spoilt
  // The result expected of Append. When false, the test expects one box and an unchanged new
  // database instead of rows.
  bool carried = true;
  std::string query = {};  // in the new database afterwards, when carried
  std::vector<std::string> rows = {};
};

// In the first case the names differ in Č and Í as well, so folding only ASCII letters would miss
// the match. In the second, tbl_x of the new file is a link to the third file, so the old row 1
// must not be written through it, nor the 5 there deleted. The last two spoil the catalogue of one
// file each. Designated initializers have to keep the order of the fields above.
const UntouchedCase kUntouchedCases[] = {
    {.name = "ANameInOtherNationalLetterCaseIsTheTemplatesTable",
     .old_db = {"CREATE TABLE TBL_ČÍSELNÍK (id LONG, txt TEXT(10))",
                "INSERT INTO TBL_ČÍSELNÍK VALUES (1, 'jeden')", "INSERT INTO TBL_ČÍSELNÍK VALUES (2, 'dva')"},
     .new_db = {"CREATE TABLE tbl_Číselník (id LONG, txt TEXT(10))",
                "INSERT INTO tbl_Číselník VALUES (9, 'vzor')"},
     .query = "SELECT * FROM tbl_Číselník ORDER BY id",
     .rows = {"1|jeden", "2|dva"}},
    {.name = "ATemplateLinkIsNoTarget",
     .old_db = {"CREATE TABLE tbl_x (id LONG)", "INSERT INTO tbl_x VALUES (1)",
                "CREATE TABLE tbl_a (id LONG)", "INSERT INTO tbl_a VALUES (2)"},
     .new_db = {"CREATE TABLE tbl_a (id LONG)"},
     .third_db = {"CREATE TABLE tbl_x (id LONG)", "INSERT INTO tbl_x VALUES (5)"},
     .new_links = {"tbl_x"},
     .query = "SELECT * FROM tbl_a",
     .rows = {"2"}},
    {.name = "AnOldCatalogueThatDoesNotReadFails",
     .old_db = {"CREATE TABLE tbl_pacienti (id LONG)", "INSERT INTO tbl_pacienti VALUES (1)",
                "CREATE TABLE tbl_poskodena (id LONG)"},
     .new_db = {"CREATE TABLE tbl_pacienti (id LONG)", "INSERT INTO tbl_pacienti VALUES (9)"},
     .damaged = "old",
     .carried = false},
    {.name = "ANewCatalogueThatDoesNotReadFails",
     .old_db = {"CREATE TABLE tbl_pacienti (id LONG)", "INSERT INTO tbl_pacienti VALUES (1)"},
     .new_db = {"CREATE TABLE tbl_pacienti (id LONG)", "CREATE TABLE tbl_poskodena (id LONG)"},
     .damaged = "new",
     .carried = false},
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of the bytes of the struct.
void PrintTo(const UntouchedCase& c, std::ostream* os) {
  *os << c.name;
}

class AppendDefaultsUntouched : public AppendDefaultsTest,
                                public ::testing::WithParamInterface<UntouchedCase> {
 protected:
  // Spoils the text that creates tbl_poskodena in the file's schema, as a damaged file has it.
  void Damage(const std::string& path) {
    std::string bytes = Bytes(path);
    // Must match the stored schema text exactly, quotes included; otherwise the assertion below
    // stops the helper.
    const std::string create = "CREATE TABLE \"tbl_poskodena\"";
    const auto at = bytes.find(create);
    ASSERT_NE(at, std::string::npos);
    // The replacement is as long as the original, so no other byte of the file moves and only this
    // one statement becomes unreadable.
    bytes.replace(at, create.size(), "CREATE TABLX \"tbl_poskodena\"");
    root_.Env().WriteFile(path, bytes);
  }
  const std::string third_ = "C:\\tretia.mdb";
};

TEST_P(AppendDefaultsUntouched, LeavesTheFilesItMustNotWrite) {
  const UntouchedCase& c = GetParam();
  MakeDb(old_, c.old_db);
  MakeDb(new_, c.new_db);
  if (!c.third_db.empty())
    MakeDb(third_, c.third_db);
  if (!c.new_links.empty()) {
    // The database is closed at the end of this block, before the file is damaged or its bytes are
    // read.
    auto db = engine_.OpenDatabase(new_);
    for (const std::string& name : c.new_links) {
      auto link = db->CreateTableDef(name);
      link->SetConnect(";DATABASE=" + third_);
      link->SetSourceTableName(name);
      db->TableDefs().Append(std::move(link));
    }
  }
  // Comes after the links are added, because adding them needs a new database whose catalogue
  // still reads.
  if (c.damaged != nullptr)
    Damage(std::string(c.damaged) == "old" ? old_ : new_);
  // Taken after the links and the damage, so a difference later on can come only from the
  // transfer.
  const std::string old_bytes = Bytes(old_);
  const std::string new_bytes = Bytes(new_);
  const std::string third_bytes = c.third_db.empty() ? "" : Bytes(third_);

  std::string errors;
  EXPECT_EQ(Append(errors), c.carried) << errors;
  // Compared whole, not printed: a file's bytes say nothing to the reader.
  EXPECT_TRUE(Bytes(old_) == old_bytes) << "the old database was written";
  if (!c.third_db.empty()) {
    EXPECT_TRUE(Bytes(third_) == third_bytes) << "the linked database was written";
  }
  if (c.carried) {
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(shell_.boxes.empty());
    EXPECT_EQ(Rows(new_, c.query), c.rows);
    // The template's own link has to survive, and no link made for the transfer may stay behind.
    EXPECT_EQ(Links(), c.new_links);
  } else {
    // Told as a database that does not open is told, naming the file; nothing is carried.
    ASSERT_EQ(shell_.boxes.size(), 1u) << errors;
    const std::string& box = shell_.boxes[0].text;
    EXPECT_EQ(box.rfind("AppendDefaults: ", 0), 0u) << box;
    // With the wrong file named the user would look for the fault in the healthy database, so the
    // path is checked against the damaged one.
    EXPECT_NE(box.find(std::string(c.damaged) == "old" ? old_ : new_), std::string::npos) << box;
    // The caller gets the same text as the box, with a line end added.
    EXPECT_EQ(errors, box + "\r\n");
    EXPECT_TRUE(Bytes(new_) == new_bytes) << "the new database was written";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendDefaultsUntouched, ::testing::ValuesIn(kUntouchedCases),
                         [](const ::testing::TestParamInfo<UntouchedCase>& param) {
                           return param.param.name;
                         });

// Another program that starts writing to the new database at the second pass of the message
// loop, once the first table is being carried.
class IntrudingShell : public halv::testing::ScriptedShell {
 public:
  // Called from inside DoEvents, so the transfer is halted in the middle of its work while this
  // runs.
  std::function<void()> intrude;
  void DoEvents() override {
    ScriptedShell::DoEvents();
    // The count goes up on every pass, whether or not a function is set, and the equality lets the
    // intrusion happen only once.
    if (++passes == 2 && intrude)
      intrude();
  }
  int passes = 0;
};

TEST_F(AppendDefaultsTest, ATableWhoseCopyBreaksOffFailsTheTransfer) {
  // Both tables have a row to carry, while tbl_x exists only in the new file and serves the
  // intruder, so its write does not touch the rows being carried.
  MakeDb(old_, {"CREATE TABLE tbl_a (id LONG)", "INSERT INTO tbl_a VALUES (1)",
                "CREATE TABLE tbl_b (id LONG)", "INSERT INTO tbl_b VALUES (2)"});
  MakeDb(new_,
         {"CREATE TABLE tbl_a (id LONG)", "CREATE TABLE tbl_b (id LONG)", "CREATE TABLE tbl_x (id LONG)"});
  // An engine of its own on the same files, so that the writer acts as another program and not as
  // part of the transfer.
  dao::DBEngine other(root_.Env());
  // These live outside the lambda so that the recordset and its written row stay open until the
  // transfer has returned. As locals of the lambda they would be closed before the copying went
  // on.
  std::unique_ptr<dao::Database> writer;
  std::unique_ptr<dao::Recordset> pending;
  IntrudingShell shell;
  shell.intrude = [&] {
    writer = other.OpenDatabase(new_);
    pending = writer->OpenRecordset("tbl_x", dao::dbOpenDynaset);
    pending->AddNew();
    pending->Fields().Item("id").SetValue(dao::Value(int32_t{1}));
    pending->Update();
  };
  std::string errors;
  EXPECT_FALSE(AppendDefaults(new_, old_, &bar_, &label1_, &label2_, errors, engine_, shell));
  // The recordset goes before the database it was opened from.
  pending.reset();
  writer.reset();
  EXPECT_EQ(errors.rfind("Chyby zistené pri oprave: \r\n", 0), 0u) << errors;
  // A line that starts with three dots stands for a copy that broke off. Unlike rows refused one
  // by one, which leave the result true, it makes the transfer fail.
  EXPECT_NE(errors.find("\r\n..."), std::string::npos) << errors;
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_EQ(shell.boxes[0].icon, ui::Icon::kCritical);
  EXPECT_NE(shell.boxes[0].text.find(errors), std::string::npos);
}

}  // namespace
}  // namespace halv::dbupgrade::testing
