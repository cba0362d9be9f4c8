// The code-list update of a shared data database that lives on a PostgreSQL server, reached by
// an ODBC connect text in "LinkedDBPath": the linked database's script runs against the server's
// tables as one transaction, and the standard texts merge into the server's table. The password
// of the connect text shows nowhere.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dbupgrade/code_list_update.h"
#include "dbupgrade_codelists/codelist_fixture.h"
#include "support/pg_cluster.h"
#include "support/slurp.h"

namespace halv::dbupgrade::testing {
namespace {

using halv::testing::PgCluster;
using halv::testing::SharedPgCluster;
using Progress = std::vector<std::pair<int, std::string>>;

// The server's code lists as a site keeps them: shipped rows and the users' own (day 5 is a
// user's day on a date the template ships too).
constexpr const char* kServerTables = R"(
DROP TABLE IF EXISTS tbl_kalendar, tbl_diagnozy, tbl_vyrazstdtexty, tbl_standartnetexty;
CREATE TABLE tbl_kalendar (id_den integer PRIMARY KEY, txt_popis varchar(50), bol_readonly boolean);
INSERT INTO tbl_kalendar VALUES (1, 'Nový rok (starý)', true), (2, 'Moja dovolenka', false),
  (5, 'Môj deň', false);
CREATE TABLE tbl_vyrazstdtexty (id_vyraz integer PRIMARY KEY, txt_vyraz varchar(50));
INSERT INTO tbl_vyrazstdtexty VALUES (9, 'vlastný výraz');
CREATE TABLE tbl_standartnetexty (id_std_text integer PRIMARY KEY, txt_nazov varchar(100),
  txt_umiestnenie varchar(50), mem_std_text text, bol_header boolean, bol_dekurz boolean,
  bol_z_header boolean, bol_z_dekurz boolean, bol_recept boolean, bol_vykon boolean, bol_obj boolean,
  bol_vp boolean, bol_pn boolean, bol_lab boolean, bol_ak boolean);
INSERT INTO tbl_standartnetexty (id_std_text, txt_nazov, mem_std_text) VALUES (120, 'ZÁVER', 'text 120');
)";
constexpr const char* kDiagnoses = R"(
CREATE TABLE tbl_diagnozy (txt_kod varchar(10) PRIMARY KEY, txt_nazov varchar(100));
INSERT INTO tbl_diagnozy VALUES ('X99', 'Vlastná diagnóza');
)";

constexpr const char* kServerCalendar = "SELECT * FROM tbl_kalendar ORDER BY id_den";
constexpr const char* kServerExpressions = "SELECT * FROM tbl_vyrazstdtexty ORDER BY id_vyraz";
constexpr const char* kServerTexts =
    "SELECT id_std_text, txt_nazov, mem_std_text, bol_header, bol_ak FROM tbl_standartnetexty ORDER BY "
    "id_std_text";

// Every file of `folder` and below that holds `text`.
std::vector<std::string> FilesHolding(const std::filesystem::path& folder, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && halv::testing::Slurp(entry.path()).find(text) != std::string::npos)
      found.push_back(entry.path().string());
  }
  return found;
}

// The entries of an error log (each ended by CR LF) that name `what`.
int EntriesNaming(const std::string& log, const std::string& what) {
  int n = 0;
  for (std::size_t at = 0, end = log.find("\r\n"); end != std::string::npos;
       at = end + 2, end = log.find("\r\n", at))
    n += log.substr(at, end - at).find(what) != std::string::npos ? 1 : 0;
  return n;
}

class CodeListServerTest : public CodeListTest {
 protected:
  CodeListServerTest() : server_(SharedPgCluster()) {}

  PgCluster& server_;
};

struct ServerCase {
  const char* name;
  bool with_diagnoses;
  int failed_statements;
  std::string calendar, expressions, diagnoses;  // the server's tables afterwards
};

TEST_F(CodeListServerTest, TheLinkedScriptTakesTheServerWholeOrNotAtAll) {
  const std::string user_calendar = "1|Nový rok (starý)|t\n2|Moja dovolenka|f\n5|Môj deň|f\n";
  const std::vector<ServerCase> cases = {
      {"every table there", true, 0, "1|Nový rok|t\n2|Moja dovolenka|f\n5|Môj deň|f\n6|Veľká noc|t\n",
       "1|bez nálezu\n2|v norme\n", "A00|Cholera\nJ06|Akútne infekcie\n"},
      // Statements 5 and 6 fail after 1 to 4 ran: none of them stays.
      {"no diagnoses there", false, 2, user_calendar, "9|vlastný výraz\n", ""},
  };
  for (const ServerCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root_.DriveC() / "KORVEN");
    std::filesystem::create_directories(root_.DriveC() / "KORVEN/Halvora/Data");
    std::filesystem::create_directories(root_.DriveC() / "KORVEN/Halvora/Temp/Upg");
    server_.Psql(std::string(kServerTables) + (c.with_diagnoses ? kDiagnoses : ""));
    MakeInstallation();
    // Square brackets enclose it: the INI reading would take off double quotes.
    root_.Put("drive_c/KORVEN/Halvora/Halvora.ini",
              "[Database]\r\nLinkedDBPath=[ODBC;" + server_.ConnectText() + "]\r\n");
    state_.gbUpdateLinked = true;
    error_log_.clear();
    progress_.clear();
    env_.written.clear();
    CodeListContext ctx = Context();
    bool answer = false;
    {
      auto templ = engine_.OpenDatabase(kTemplate);
      answer = UpdateDataCodeLists(ctx, *templ);
    }

    EXPECT_EQ(answer, c.failed_statements == 0) << error_log_;
    EXPECT_EQ(Occurrences(error_log_, "Upgrade dát: "), c.failed_statements) << error_log_;
    EXPECT_EQ(EntriesNaming(error_log_, "tbl_diagnozy"), c.failed_statements) << error_log_;
    EXPECT_EQ(server_.Psql(kServerCalendar), c.calendar);
    EXPECT_EQ(server_.Psql(kServerExpressions), c.expressions);
    if (c.with_diagnoses) {
      EXPECT_EQ(server_.Psql("SELECT * FROM tbl_diagnozy ORDER BY txt_kod"), c.diagnoses);
    }
    // The merge does not depend on the script: the shipped text whose name the server lacks.
    EXPECT_EQ(server_.Psql(kServerTexts), "120|ZÁVER|text 120||\n121|Anamnéza|text 3|t|t\n");
    EXPECT_EQ(progress_, (Progress{{0, "Dáta Halvora"},
                                   {25, "Dáta Halvora"},
                                   {50, "Dáta Halvora"},
                                   {75, "Dáta Halvora"},
                                   {100, "Dáta Halvora"},
                                   {0, "Štandardné texty"},
                                   {0, "Dáta Halvora"},
                                   {17, "Dáta Halvora"},
                                   {33, "Dáta Halvora"},
                                   {50, "Dáta Halvora"},
                                   {67, "Dáta Halvora"},
                                   {83, "Dáta Halvora"},
                                   {100, "Dáta Halvora"},
                                   {0, "Štandardné texty"}}));
    EXPECT_EQ(env_.written, std::vector<std::string>{});  // no probe for a server
    EXPECT_EQ(Links(kTemplate), std::vector<std::string>{});
    EXPECT_EQ(shell_.boxes.size(), 0u);
    // The connect text is in the setting; it went to the server, into no file and no entry.
    EXPECT_EQ(Occurrences(error_log_, server_.Password()), 0) << error_log_;
    EXPECT_EQ(FilesHolding(root_.Root(), server_.Password()),
              std::vector<std::string>{(root_.DriveC() / "KORVEN/Halvora/Halvora.ini").string()});
  }
}

TEST_F(CodeListServerTest, ARefusedPasswordShowsInNoEntry) {
  server_.Psql(std::string(kServerTables) + kDiagnoses);
  MakeInstallation();
  std::string connect = server_.ConnectText();
  const std::string wrong = "ZleHeslo4711";
  connect.replace(connect.find(server_.Password()), server_.Password().size(), wrong);
  root_.Put("drive_c/KORVEN/Halvora/Halvora.ini", "[Database]\r\nLinkedDBPath=[ODBC;" + connect + "]\r\n");
  state_.gbUpdateLinked = true;
  CodeListContext ctx = Context();
  {
    auto templ = engine_.OpenDatabase(kTemplate);
    EXPECT_FALSE(UpdateDataCodeLists(ctx, *templ));
  }
  EXPECT_EQ(Occurrences(error_log_, "Upgrade dát: "), 6) << error_log_;
  EXPECT_EQ(Occurrences(error_log_, "Upgrade štandardných textov: "), 1) << error_log_;
  // Each names the source as the file keeps it: the six statements, the merge's next key and its
  // insert.
  EXPECT_EQ(Occurrences(error_log_, "DATABASE=halv;UID=halv' "), 8) << error_log_;
  EXPECT_EQ(Occurrences(error_log_, wrong), 0) << error_log_;
  EXPECT_EQ(shell_.boxes.size(), 0u);
  EXPECT_EQ(FilesHolding(root_.Root(), wrong),
            std::vector<std::string>{(root_.DriveC() / "KORVEN/Halvora/Halvora.ini").string()});
  EXPECT_EQ(server_.Psql(kServerCalendar), "1|Nový rok (starý)|t\n2|Moja dovolenka|f\n5|Môj deň|f\n");
  EXPECT_EQ(server_.Psql(kServerTexts), "120|ZÁVER|text 120||\n");
}

}  // namespace
}  // namespace halv::dbupgrade::testing
