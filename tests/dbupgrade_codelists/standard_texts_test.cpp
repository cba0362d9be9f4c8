/*
 * Checks the merge of shipped standard texts into the data database and the helpers tested beside
 * it: the next free key, the row count of a bound query and the filling of placeholders. The merge
 * tests build a template and a target, run the merge once or more and compare rows, links and both
 * logs, the error log in memory and the log file on drive C. The helper tests work on small
 * databases of their own or on plain strings.
 */
#include "dbupgrade/standard_texts.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbupgrade_codelists/codelist_fixture.h"

namespace halv::dbupgrade::testing {
namespace {

using Strings = std::vector<std::string>;
using TextRows = std::vector<std::pair<int, std::string>>;  // key, name as a Jet literal

constexpr const char* kShipped = "upg_tbl_StandartneTexty";
constexpr const char* kTextsSql =
    "SELECT id_std_text, txt_nazov, mem_std_text FROM tbl_standartnetexty ORDER BY id_std_text";
// Every column but the key, which differs between a shipped row and its copy.
constexpr const char* kColumns =
    "txt_nazov, txt_umiestnenie, mem_std_text, bol_header, bol_dekurz, bol_Z_header, bol_Z_dekurz, "
    "bol_recept, "
    "bol_vykon, bol_obj, bol_vp, bol_pn, bol_lab, bol_ak";

class MergeTest : public CodeListTest {
 protected:
  // Merges the shipped rows into the data database holding the target rows, `runs` times.
  void Merge(const TextRows& target, const TextRows& shipped, int runs, bool update_existing = false) {
    MakeDb(kTemplate, StandardTexts(kShipped, shipped));
    MakeDb(kDataDb, StandardTexts("tbl_standartnetexty", target));
    RunMerge(runs, update_existing);
  }
  // Kept apart from Merge for tests that build a target of another shape. The template stays open
  // across all runs.
  void RunMerge(int runs, bool update_existing = false) {
    CodeListContext ctx = Context();
    auto templ = engine_.OpenDatabase(kTemplate);
    for (int i = 0; i < runs; ++i)
      MergeStandardTexts(ctx, *templ, kDataDb, kShipped, update_existing, "Štandardné texty");
  }
  // A missing log file reads as empty, so a test can compare with "" whether or not anything was
  // logged.
  std::string Log() { return env_.FileExists("C:\\Upg.log") ? root_.Get("drive_c/Upg.log") : ""; }
};

struct MergeCase {
  const char* name;
  TextRows target;
  TextRows shipped;
  int runs;
  Strings expected;
};

// New names are added in the order of their shipped keys, not of insertion: 9, 3 and 7 against a
// highest key of 120 give 121 for 3 and 122 for 9, and the known 7 uses up no key. Names that are
// Null or empty are skipped. A further run adds nothing, since the names are known by then.
// Numbering starts at 1 for an empty target and also for a highest key of -3, where adding one
// would give -2.
TEST_F(MergeTest, NewNamesGetKeysAboveTheHighestAndKnownNamesStay) {
  const std::vector<MergeCase> cases = {
      {"keys 3, 7, 9 against 120",
       {{1, "'Úvod'"}, {120, "'ZÁVER'"}},
       {{9, "'Epikríza'"}, {3, "'Anamnéza'"}, {7, "'záver'"}},
       1,
       {"1|Úvod|text 1", "120|ZÁVER|text 120", "121|Anamnéza|text 3", "122|Epikríza|text 9"}},
      {"an empty target", {}, {{5, "'A'"}, {2, "'B'"}}, 1, {"1|B|text 2", "2|A|text 5"}},
      {"empty names",
       {{10, "'X'"}},
       {{1, "Null"}, {2, "''"}, {3, "'C'"}},
       1,
       {"10|X|text 10", "11|C|text 3"}},
      {"a second run",
       {{120, "'ZÁVER'"}},
       {{3, "'Anamnéza'"}, {7, "'záver'"}},
       2,
       {"120|ZÁVER|text 120", "121|Anamnéza|text 3"}},
      {"names with double quotes",
       {{50, "'Text \"A\"'"}},
       {{1, "'text \"a\"'"}, {2, "'Nový \"B\"'"}},
       3,
       {"50|Text \"A\"|text 50", "51|Nový \"B\"|text 2"}},
      {"an empty shipped table", {{4, "'D'"}}, {}, 1, {"4|D|text 4"}},
      {"a highest key below one", {{-3, "'Z'"}}, {{8, "'Y'"}}, 1, {"-3|Z|text -3", "1|Y|text 8"}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case creates both databases anew at the same paths, so those of the case before are
    // removed first.
    std::filesystem::remove(env_.HostPath(kTemplate));
    std::filesystem::remove(env_.HostPath(kDataDb));
    error_log_.clear();
    Merge(c.target, c.shipped, c.runs);
    EXPECT_EQ(error_log_, "");
    EXPECT_EQ(Rows(kDataDb, kTextsSql), c.expected);
    EXPECT_EQ(Links(kTemplate), Strings{});
  }
  EXPECT_EQ(Log(), "");  // every name was looked up
}

TEST_F(MergeTest, AnAddedTextTakesEveryColumnOfItsShippedRow) {
  // Shipped row 3 becomes row 121 in the target, so the two are read by different keys and must
  // agree in all other columns.
  Merge({{120, "'ZÁVER'"}}, {{3, "'Anamnéza'"}}, 1);
  EXPECT_EQ(
      Rows(kDataDb, std::string("SELECT ") + kColumns + " FROM tbl_standartnetexty WHERE id_std_text = 121"),
      Rows(kTemplate, std::string("SELECT ") + kColumns + " FROM " + kShipped + " WHERE id_std_text = 3"));
  EXPECT_EQ(progress_, (std::vector<std::pair<int, std::string>>{{0, "Štandardné texty"}}));
}

// Row 120 keeps its key and the user's spelling 'ZÁVER' but takes place and text from shipped row
// 7. Row 121 has no shipped namesake and stays as it was.
TEST_F(MergeTest, UpdateExistingRefreshesTheTextsOfKnownNames) {
  Merge({{120, "'ZÁVER'"}, {121, "'Iný'"}}, {{7, "'záver'"}}, 1, true);
  EXPECT_EQ(error_log_, "");
  EXPECT_EQ(Rows(kDataDb,
                 "SELECT id_std_text, txt_nazov, txt_umiestnenie, mem_std_text FROM tbl_standartnetexty "
                 "ORDER BY id_std_text"),
            (Strings{"120|ZÁVER|miesto 7|text 7", "121|Iný|miesto 121|text 121"}));
}

TEST_F(MergeTest, AFailingNextIdIsRecordedAndTheFailedInsertEndsTheMerge) {
  // A target whose key column has another name: the next key cannot be found, the merge goes on
  // with key 1, and its insert fails.
  MakeDb(kTemplate, StandardTexts(kShipped, {{3, "'Anamnéza'"}, {4, "'Epikríza'"}}));
  MakeDb(kDataDb, {"CREATE TABLE tbl_standartnetexty (id_text LONG NOT NULL, txt_nazov TEXT(100), "
                   "CONSTRAINT pk PRIMARY KEY (id_text))",
                   "INSERT INTO tbl_standartnetexty VALUES (1, 'Úvod')"});
  RunMerge(1);
  // NextId's entry has no line end of its own, so it and the merge's entry form one line with a
  // single CR LF. Two texts are shipped, but only one failure is expected because the first ends
  // the merge.
  EXPECT_EQ(error_log_.rfind("Štandardné texty: ", 0), 0u) << error_log_;
  EXPECT_EQ(Occurrences(error_log_, "Upgrade štandardných textov: "), 1) << error_log_;
  EXPECT_EQ(Occurrences(error_log_, "\r\n"), 1) << error_log_;
  EXPECT_EQ(error_log_.substr(error_log_.size() - 2), "\r\n");
  EXPECT_EQ(Occurrences(error_log_, "Štandardné texty: Upgrade"), 0) << "NextId's entry has a description";
  EXPECT_EQ(Rows(kDataDb, "SELECT * FROM tbl_standartnetexty"), Strings{"1|Úvod"});
  // The failed merge leaves its link; the next attach replaces it.
  EXPECT_EQ(Links(kTemplate), Strings{"tbl_standartnetexty"});
}

TEST_F(MergeTest, AMissingTargetTableEndsTheMergeWithItsEntry) {
  MakeDb(kTemplate, StandardTexts(kShipped, {{3, "'Anamnéza'"}}));
  MakeDb(kDataDb, {"CREATE TABLE tbl_ine (id LONG)"});
  RunMerge(1);
  EXPECT_EQ(Occurrences(error_log_, "Upgrade štandardných textov: "), 1) << error_log_;
  EXPECT_NE(error_log_.find("tbl_standartnetexty"), std::string::npos) << error_log_;
  // The lookup failed first and was logged; so is the failed merge, which fails no step.
  EXPECT_NE(Log().find("modGlob.RecNum: "), std::string::npos);
  // The search text stops before the first accented letter, whose bytes in the file differ from
  // those of the UTF-8 literal.
  EXPECT_EQ(Occurrences(Log(), "clsUpg.MergeStandardTexts: Upgrade "), 1);  // code page 1250 on disk
}

struct NextIdCase {
  const char* table;
  const char* field;
  const char* answer;
  std::optional<std::string> log;  // the whole log, or nothing for "Štandardné texty: " + a description
};

// The highest key counts, not the last one inserted: 41 and then 7 give 42. An empty table gives
// 1, and a text key gives an empty answer without an error. With no field named, the primary key
// is used, so t_nopk then gives "0" and a bare heading, while naming its field gives 6. A missing
// table or field also gives "0", with a description.
TEST_F(CodeListTest, NextIdIsOneAboveTheHighestIntegerKey) {
  MakeDb("C:\\n.mdb", {"CREATE TABLE t_long (id LONG NOT NULL, CONSTRAINT pk1 PRIMARY KEY (id))",
                       "INSERT INTO t_long VALUES (41)", "INSERT INTO t_long VALUES (7)",
                       "CREATE TABLE t_short (id SHORT NOT NULL, CONSTRAINT pk2 PRIMARY KEY (id))",
                       "CREATE TABLE t_text (kod TEXT(5) NOT NULL, CONSTRAINT pk3 PRIMARY KEY (kod))",
                       "INSERT INTO t_text VALUES ('9')", "CREATE TABLE t_nopk (id LONG)",
                       "INSERT INTO t_nopk VALUES (5)"});
  const std::vector<NextIdCase> cases = {
      {"t_long", "id", "42", ""},
      {"t_long", "", "42", ""},
      {"t_short", "id", "1", ""},
      {"t_text", "kod", "", ""},
      {"t_nopk", "id", "6", ""},
      {"t_nopk", "", "0", "Štandardné texty: "},
      {"t_chyba", "id", "0", std::nullopt},
      {"t_long", "chyba", "0", std::nullopt},
  };
  auto db = engine_.OpenDatabase("C:\\n.mdb");
  for (const NextIdCase& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.field);
    std::string log;
    EXPECT_EQ(NextId(*db, c.table, c.field, log), c.answer);
    if (c.log) {
      EXPECT_EQ(log, *c.log);
    } else {
      EXPECT_EQ(log.rfind("Štandardné texty: ", 0), 0u) << log;
      EXPECT_GT(log.size(), std::string("Štandardné texty: ").size());
      EXPECT_EQ(log.find('\n'), std::string::npos);
    }
  }
}

TEST_F(CodeListTest, RecNumCountsTheRowsOfABoundQuery) {
  MakeDb("C:\\r.mdb", {"CREATE TABLE t (id LONG, txt TEXT(10), n LONG)", "INSERT INTO t VALUES (1, 'a', 10)",
                       "INSERT INTO t VALUES (2, 'b', 20)", "INSERT INTO t VALUES (3, 'B', 30)"});
  auto db = engine_.OpenDatabase("C:\\r.mdb");
  // 'b' matches 'B' too, so rows 2 and 3 are counted. Both values come from the first row, id 2
  // and n 20, even though the search for n = 30 ends on the second, whose position is 1 counted
  // from zero.
  const RecNumResult b = RecNum(
      env_, *db, {"SELECT * FROM t WHERE txt = ? ORDER BY id", {dao::Value("b")}, "id", "n = 30", "n"});
  EXPECT_EQ(b.count, 2);
  EXPECT_EQ(b.field_value, dao::Value(int32_t{2}));
  EXPECT_EQ(b.second_value, dao::Value(int32_t{20}));
  EXPECT_EQ(b.position, 1);
  // The value is bound, not pasted into the SQL, so a lone double quote is just a text that no row
  // holds.
  EXPECT_EQ(RecNum(env_, *db, {"SELECT * FROM t WHERE txt = ?", {dao::Value("\"")}, "", "", ""}).count, 0);
  EXPECT_EQ(RecNum(env_, *db, {"", {}, "", "", ""}).count, -1);
  // This must come before the query on the missing table, which creates the log file; an empty
  // query gives -1 without logging.
  EXPECT_FALSE(env_.FileExists("C:\\Upg.log"));
  EXPECT_EQ(RecNum(env_, *db, {"SELECT * FROM t_chyba", {}, "", "", ""}).count, -1);
  EXPECT_NE(root_.Get("drive_c/Upg.log").find("modGlob.RecNum: "), std::string::npos);
}

// Each pair works on the result of the pair before it, so "%1%" becomes "%2%" and then "y". Within
// one pair the inserted text is not searched again, or "%A" replaced by "%A%A" would never end.
// Placeholders match in either case.
TEST(ReplacePlaceholdersTest, PairsInOrderWithoutRescanning) {
  const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> cases = {
      {"SELECT %1% AS NewId From %SRC u WHERE (((u.id_std_text)=%2%));",
       {{"%1%", "121"}, {"%2%", "7"}, {"%SRC", "upg_tbl_StandartneTexty"}}},
      {"%src %Src", {{"%SRC", "x"}}},
      {"%A", {{"%A", "%A%A"}}},
      {"%1%", {{"%1%", "%2%"}, {"%2%", "y"}}},
  };
  const Strings expected = {"SELECT 121 AS NewId From upg_tbl_StandartneTexty u WHERE (((u.id_std_text)=7));",
                            "x x", "%A%A", "y"};
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(ReplacePlaceholders(cases[i].first, cases[i].second), expected[i]);
}

}  // namespace
}  // namespace halv::dbupgrade::testing
