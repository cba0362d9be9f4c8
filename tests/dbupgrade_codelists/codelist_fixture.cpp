/*
 * Builds the template, main and data databases from lists of Jet SQL statements and reads them
 * back for the tests. CodeListTables and StandardTexts produce the statements, MakeInstallation
 * and MakeUserDataDb add the rows, and MakeDb runs them. The shipped and the user's rows overlap
 * on purpose, so that each rule of the update shows in the result. Context ties an update to the
 * fixture's state, error log and progress record, which keep growing until a test clears them.
 */
#include "dbupgrade_codelists/codelist_fixture.h"

#include "dao/convert.h"
#include "support/databases.h"

namespace halv::dbupgrade::testing {
namespace {

// The code-list tables under `prefix` + their names.
std::vector<std::string> CodeListTables(const std::string& prefix, bool with_expressions) {
  std::vector<std::string> s = {
      "CREATE TABLE " + prefix +
          "tbl_Kalendar (id_den LONG NOT NULL, txt_popis TEXT(50), bol_readonly BIT, CONSTRAINT pk_den "
          "PRIMARY "
          "KEY (id_den))",
      "CREATE TABLE " + prefix +
          "tbl_diagnozy (txt_kod TEXT(10) NOT NULL, txt_nazov TEXT(100), CONSTRAINT pk_diag PRIMARY KEY "
          "(txt_kod))",
  };
  // Left out, this table makes the update's statements on it fail while those on the other lists
  // still work.
  if (with_expressions) {
    s.push_back(
        "CREATE TABLE " + prefix +
        "tbl_vyrazstdtexty (id_vyraz LONG NOT NULL, txt_vyraz TEXT(50), CONSTRAINT pk_vyraz PRIMARY KEY "
        "(id_vyraz))");
  }
  return s;
}

// `more` must not be `to` itself, since inserting a vector's own range into it is undefined.
void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  // The search goes on behind each match, so "aa" is found twice in "aaaa", not three times.
  // `what` must not be empty, as the position would then never advance.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
    ++n;
  return n;
}

CodeListTest::CodeListTest() {
  std::filesystem::create_directories(root_.DriveC() / "KORVEN/Halvora/Data");
  std::filesystem::create_directories(root_.DriveC() / "KORVEN/Halvora/Temp/Upg");
  // kTemplate lies in gsSourceDir. The computer name is in upper case while kProbe has it in lower
  // case, so the tests also cover that conversion.
  state_.gsTargetDir = kInstall;
  state_.gsSourceDir = "C:\\KORVEN\\Halvora\\Temp\\Upg\\";
  state_.gsComputerName = "HALV-PC";
}

void CodeListTest::MakeDb(const std::string& path, const std::vector<std::string>& statements) {
  halv::testing::MakeDatabase(engine_, path, statements);
}

std::vector<std::string> CodeListTest::Rows(const std::string& path, const std::string& sql) {
  return halv::testing::Rows(engine_, path, sql);
}

std::vector<std::string> CodeListTest::Links(const std::string& path) {
  std::vector<std::string> out;
  auto db = engine_.OpenDatabase(path);
  for (int i = 0; i < db->TableDefs().Count(); ++i) {
    if (db->TableDefs().Item(i).IsLink())
      out.push_back(db->TableDefs().Item(i).Name());
  }
  return out;
}

std::vector<std::string> CodeListTest::StandardTexts(const std::string& table,
                                                     const std::vector<std::pair<int, std::string>>& rows) {
  std::vector<std::string> s = {
      "CREATE TABLE " + table +
      " (id_std_text LONG NOT NULL, txt_nazov TEXT(100), txt_umiestnenie TEXT(50), mem_std_text MEMO, "
      "bol_header BIT, "
      "bol_dekurz BIT, bol_Z_header BIT, bol_Z_dekurz BIT, bol_recept BIT, bol_vykon BIT, bol_obj BIT, "
      "bol_vp BIT, "
      "bol_pn BIT, bol_lab BIT, bol_ak BIT, CONSTRAINT pk_std PRIMARY KEY (id_std_text))"};
  for (const auto& [key, name] : rows) {
    const std::string k = std::to_string(key);
    // The name goes in as a ready Jet literal, so a caller can pass "'A'" with its quotes, "''" or
    // Null. Place and text come from the key: 7 gives 'miesto 7' and 'text 7', which lets a test
    // recognise a row after it has received a new key.
    s.push_back(
        "INSERT INTO " + table +
        " (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_header, bol_dekurz, bol_ak) VALUES (" +
        k + ", " + name + ", 'miesto " + k + "', 'text " + k + "', True, False, True)");
  }
  return s;
}

void CodeListTest::MakeInstallation() {
  std::vector<std::string> shipped = CodeListTables("upg_", true);
  Append(shipped, {
                      "INSERT INTO upg_tbl_Kalendar VALUES (1, 'Nový rok', True)",
                      "INSERT INTO upg_tbl_Kalendar VALUES (5, 'Sviatok práce', True)",
                      "INSERT INTO upg_tbl_Kalendar VALUES (6, 'Veľká noc', True)",
                      "INSERT INTO upg_tbl_vyrazstdtexty VALUES (1, 'bez nálezu')",
                      "INSERT INTO upg_tbl_vyrazstdtexty VALUES (2, 'v norme')",
                      "INSERT INTO upg_tbl_diagnozy VALUES ('A00', 'Cholera')",
                      "INSERT INTO upg_tbl_diagnozy VALUES ('J06', 'Akútne infekcie')",
                  });
  // Name 7 differs from the user's 'ZÁVER' only in case and must count as known; name 3 is new.
  Append(shipped, StandardTexts("upg_tbl_StandartneTexty", {{3, "'Anamnéza'"}, {7, "'záver'"}}));
  MakeDb(kTemplate, shipped);
  MakeDb(kMainDb, {"CREATE TABLE tbl_Kalendar (id_den LONG NOT NULL, txt_popis TEXT(50), bol_readonly BIT, "
                   "CONSTRAINT pk_den PRIMARY KEY (id_den))",
                   "INSERT INTO tbl_Kalendar VALUES (1, 'Nový rok (starý)', True)",
                   "INSERT INTO tbl_Kalendar VALUES (2, 'Moja dovolenka', False)",
                   "INSERT INTO tbl_Kalendar VALUES (5, 'Môj deň', False)"});
  MakeUserDataDb(kDataDb);
}

void CodeListTest::MakeUserDataDb(const std::string& path, bool with_expressions) {
  std::vector<std::string> user = CodeListTables("", with_expressions);
  Append(user, {
                   "INSERT INTO tbl_Kalendar VALUES (1, 'Nový rok (starý)', True)",
                   "INSERT INTO tbl_Kalendar VALUES (2, 'Moja dovolenka', False)",
                   "INSERT INTO tbl_Kalendar VALUES (5, 'Môj deň', False)",
                   "INSERT INTO tbl_diagnozy VALUES ('X99', 'Vlastná diagnóza')",
               });
  // The row needs the optional table. Its key 9 is not among the shipped 1 and 2, so its absence
  // after an update shows that the old rows were deleted.
  if (with_expressions)
    user.push_back("INSERT INTO tbl_vyrazstdtexty VALUES (9, 'vlastný výraz')");
  Append(user, StandardTexts("tbl_standartnetexty", {{120, "'ZÁVER'"}}));
  MakeDb(path, user);
}

CodeListContext CodeListTest::Context() {
  // The callback holds `this`, so the context must not outlive the fixture.
  return {state_, env_, shell_,
          [this](int percent, const std::string& caption) { progress_.emplace_back(percent, caption); },
          error_log_};
}

}  // namespace halv::dbupgrade::testing
