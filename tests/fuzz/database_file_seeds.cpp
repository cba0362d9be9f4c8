// database_file_seeds FOLDER: writes the seed databases of the database_file target into FOLDER.
// Each is a database the engine makes from a few Jet SQL statements, like the user's
// databases, then rewritten with the smallest page SQLite takes, so that a seed is a few
// kilobytes and a mutation is likely to land in a page that matters.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "dao/connection.h"
#include "dao/constants.h"
#include "dao/engine.h"
#include "platform/error.h"
#include "support/temp_root.h"

namespace {

// One row of the seed list. Both optional strings are tested by their first character, so a seed
// without them holds "" and not a null pointer.
struct Seed {
  const char* file;
  // Run in this order, one Execute each, so a table stands before the index, foreign key or INSERT
  // that names it: patients.mdb makes tbl_Poistovne before tbl_Pacienti refers to it.
  std::vector<const char*> statements;
  const char* version;  // the HalvDbVer property, none when empty
  const char* link;     // a linked table to HalvDta.mdb's tbl_Kalendar, none when empty
};

// The order matters in one place: main takes the first statement of the second seed, the CREATE
// TABLE of tbl_Kalendar, to build the database that patients.mdb links to. A seed put before
// code_lists.mdb, or another statement put first in it, would change what that link finds.
const Seed kSeeds[] = {
    {"catalogue_only.mdb", {}, "", ""},
    {"code_lists.mdb",
     {"CREATE TABLE tbl_Kalendar (dat_datum DATETIME NOT NULL, txt_popis TEXT(60), bol_sviatok BIT, "
      "bol_readonly BIT, CONSTRAINT PrimaryKey PRIMARY KEY (dat_datum))",
      "INSERT INTO tbl_Kalendar VALUES (#2026-01-01#, 'Nový rok', True, True)",
      "INSERT INTO tbl_Kalendar VALUES (#2026-05-01#, 'Sviatok práce', True, True)",
      "INSERT INTO tbl_Kalendar VALUES (#2026-07-20#, 'Moja dovolenka', False, False)",
      "CREATE TABLE tbl_diagnozy (txt_kod_diagnozy TEXT(6) NOT NULL, txt_nazov TEXT(200), "
      "bol_platna BIT DEFAULT True, CONSTRAINT PrimaryKey PRIMARY KEY (txt_kod_diagnozy))",
      "CREATE UNIQUE INDEX ix_nazov ON tbl_diagnozy (txt_nazov)",
      "INSERT INTO tbl_diagnozy (txt_kod_diagnozy, txt_nazov) VALUES ('J06.9', 'Akútna infekcia horných "
      "dýchacích ciest')",
      "INSERT INTO tbl_diagnozy VALUES ('R51', 'Bolesť hlavy', False)"},
     "3.0.0.4",
     ""},
    {"patients.mdb",
     {"CREATE TABLE tbl_Poistovne (txt_kod_poistovne TEXT(2) NOT NULL, txt_nazov TEXT(60), "
      "CONSTRAINT PrimaryKey PRIMARY KEY (txt_kod_poistovne))",
      "INSERT INTO tbl_Poistovne VALUES ('25', 'Všeobecná zdravotná poisťovňa')",
      "CREATE TABLE tbl_Pacienti (id_pacient COUNTER, txt_kod_poistovne TEXT(2), txt_priezvisko TEXT(40) "
      "NOT NULL, dat_narodenia DATETIME, cur_doplatok CURRENCY DEFAULT 0, mem_poznamka MEMO, "
      "CONSTRAINT PrimaryKey PRIMARY KEY (id_pacient), CONSTRAINT rel_poistovna FOREIGN KEY "
      "(txt_kod_poistovne) REFERENCES tbl_Poistovne (txt_kod_poistovne))",
      "CREATE INDEX ix_priezvisko ON tbl_Pacienti (txt_priezvisko DESC)",
      "INSERT INTO tbl_Pacienti (txt_kod_poistovne, txt_priezvisko, dat_narodenia, cur_doplatok, "
      "mem_poznamka) VALUES ('25', 'Nováková', #1975-03-14#, 2.5, 'Alergia na penicilín.')",
      "INSERT INTO tbl_Pacienti (txt_priezvisko) VALUES ('Kováč')"},
     "3.0.0.6",
     ";DATABASE=C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb"},
    {"every_type.mdb",
     {"CREATE TABLE tbl_Typy (id LONG NOT NULL, b BYTE, s SHORT, f SINGLE, d DOUBLE, c CURRENCY, "
      "t DATETIME, y BIT, x TEXT(10), m MEMO, r BINARY(8), l LONGBINARY, g GUID, "
      "CONSTRAINT PrimaryKey PRIMARY KEY (id))",
      "INSERT INTO tbl_Typy VALUES (1, 255, -32768, 1.5, -2.25e100, 922337203685477.5807, "
      "#1899-12-30 12:00:00#, True, 'krátky', 'dlhý text', Null, Null, Null)",
      "INSERT INTO tbl_Typy (id) VALUES (2)"},
     "",
     ""},
};

// Binary mode keeps the bytes as they are on every platform. A file that does not open gives an
// empty string.
std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Builds the database in two passes over the same file, first through the engine and then through
// a bare connection, and copies the result out. The file is named twice: as "C:\patients.mdb" for
// the engine, and under DriveC() for the host's streams.
void Make(halv::testing::TempRoot& root, const Seed& seed, const std::filesystem::path& folder) {
  const std::string path = std::string("C:\\") + seed.file;
  {
    // The block ends the engine and its database before the second pass opens the file, since
    // VACUUM needs the file free of other users.
    halv::dao::DBEngine engine(root.Env());
    auto db = engine.CreateDatabase(path, halv::dao::dbLangCzech);
    for (const char* statement : seed.statements)
      db->Execute(statement, halv::dao::dbFailOnError);
    if (*seed.version != 0) {
      db->Properties().Append(db->CreateProperty("HalvDbVer", halv::dao::dbText, seed.version));
    }
    if (*seed.link != 0) {
      // The connect string and source table are set before Append, because appending already
      // reaches the linked file.
      auto link = db->CreateTableDef("tbl_Kalendar");
      link->SetConnect(seed.link);
      link->SetSourceTableName("tbl_Kalendar");
      db->TableDefs().Append(std::move(link));
    }
    db->Close();
  }
  {
    auto connection = halv::dao::Connection::Open(root.Env(), path);
    // On an existing database this only notes the wanted size; the VACUUM after it rebuilds the
    // file with pages of 512 bytes. The order of the two cannot be swapped.
    connection->Exec("PRAGMA page_size = 512");
    connection->Exec("VACUUM");
    connection->Close();
  }
  // Read only after the connection is closed, so the copy is the finished file. The stream is a
  // temporary, flushed and closed at the end of this statement, and replaces a seed of the same
  // name.
  std::ofstream(folder / seed.file, std::ios::binary) << Bytes(root.DriveC() / seed.file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "database_file_seeds FOLDER\n";
    return 1;
  }
  try {
    halv::testing::TempRoot root;
    // A link reaches its file when it is appended: the linked file is there, empty of rows.
    std::filesystem::create_directories(root.DriveC() / "KORVEN/Halvora/Data");
    {
      halv::dao::DBEngine engine(root.Env());
      // The path is the one in the DATABASE= part of the patients.mdb link, so the two must change
      // together.
      auto linked = engine.CreateDatabase("C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb", halv::dao::dbLangCzech);
      linked->Execute(kSeeds[1].statements[0]);
      linked->Close();
    }
    // Runs after the linked database is closed; all seeds share one root, which their distinct
    // file names allow.
    for (const Seed& seed : kSeeds)
      Make(root, seed, argv[1]);
  } catch (const halv::Error& e) {
    // The first engine error ends the run with status 1; seeds written before it stay in the
    // folder.
    std::cerr << "database_file_seeds: " << e.Description() << "\n";
    return 1;
  }
  return 0;
}
