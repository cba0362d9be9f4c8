// The orders of the database languages. Linux sorts through ICU, Windows through the system's own
// collation; these are the orders that both give alike (they part ways on "ß", which Windows
// takes for "ss"), so every database sorts the same whichever system wrote it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dao/constants.h"
#include "dao_fixture.h"

namespace halv::dao::testing {
namespace {

struct LanguageCase {
  const char* name;
  const char* locale;
  std::vector<std::string> ordered;
};

// Czech and Slovak put "č" after "c" and "ch" after "h"; the other orders take "č" for an
// accented "c" and "ch" for two letters. Letter case never counts, and "ä" sorts beside "a".
const std::vector<std::string> kCzechOrder = {"a", "ä",     "b",     "cukor",  "čaj", "Čokoláda",
                                              "d", "hrach", "CHATA", "chlieb", "káva"};
const std::vector<std::string> kGeneralOrder = {"a",        "ä",     "b", "čaj",   "CHATA", "chlieb",
                                                "Čokoláda", "cukor", "d", "hrach", "káva"};

class Collation : public DaoTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(Collation, SortsAndComparesAsJetDoes) {
  const LanguageCase& c = GetParam();
  auto db = engine_.CreateDatabase(std::string("C:\\") + c.name + ".mdb", c.locale);
  db->Execute("CREATE TABLE tbl_Slovo (txt_slovo TEXT(20))");
  // Inserted from the last to the first, so that no order of insertion shows through.
  for (auto word = c.ordered.rbegin(); word != c.ordered.rend(); ++word)
    db->Execute("INSERT INTO tbl_Slovo VALUES ('" + *word + "')");
  EXPECT_EQ(Column(*db, "SELECT txt_slovo FROM tbl_Slovo ORDER BY txt_slovo"), c.ordered);

  struct Equality {
    const char* where;
    std::vector<std::string> found;
  };
  const std::vector<Equality> equalities = {
      {"txt_slovo = 'ČOKOLÁDA'", {"Čokoláda"}},
      {"txt_slovo = 'cokolada'", {}},
      {"txt_slovo = 'Chata'", {"CHATA"}},
      {"txt_slovo = 'a'", {"a"}},
  };
  for (const Equality& e : equalities)
    EXPECT_EQ(Column(*db, std::string("SELECT txt_slovo FROM tbl_Slovo WHERE ") + e.where), e.found)
        << e.where;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, Collation,
    ::testing::Values(LanguageCase{"Czech", dbLangCzech, kCzechOrder},
                      LanguageCase{"Slovak", ";LANGID=0x041B;CP=1250;COUNTRY=0", kCzechOrder},
                      LanguageCase{"German", ";LANGID=0x0407;CP=1252;COUNTRY=0", kGeneralOrder},
                      LanguageCase{"General", dbLangGeneral, kGeneralOrder}),
    [](const ::testing::TestParamInfo<LanguageCase>& param) { return param.param.name; });

}  // namespace
}  // namespace halv::dao::testing
