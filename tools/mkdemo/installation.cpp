/*
 * Lays out the old installation: program files, databases, settings, libraries and report
 * templates, nearly all under one folder through a shared path helper. Databases are built from
 * the old scripts, filled with sample rows and closed one after another, and the settings written
 * after them name their paths.
 */
#include "mkdemo/installation.h"

#include <string>

#include "mkdemo/database_builder.h"
#include "mkdemo/demo_layout.h"
#include "mkdemo/documents.h"
#include "mkdemo/namespace_files.h"
#include "mkdemo/sample_rows.h"

namespace halv::mkdemo {
namespace {

// The folder constant ends in a backslash, so `relative` must not start with one: "Davky" gives
// "C:\KORVEN\Halvora\Davky".
std::string In(const std::string& relative) {
  return kInstallFolder + relative;
}

void WriteSettings(platform::Env& env) {
  const std::string ini = In("Halvora.ini");
  const std::string data = In("Data\\HalvDta.mdb");
  env.WriteProfileString("Database", "Path", In("Data\\Halvora.mdb"), ini);
  // The shared data database that the Q switch refreshes: here the local one, as on a
  // practice with one computer.
  env.WriteProfileString("Database", "LinkedDBPath", data, ini);
  // Holds the same path as LinkedDBPath above; change the two together.
  env.WriteProfileString("VozizDta", "Path", data, ini);
  env.WriteProfileString("Ambulancia", "Nazov", "Ambulancia všeobecného lekára pre dospelých", ini);
  env.WriteProfileString("Ambulancia", "Lekar", "MUDr. Katarína Nováková", ini);
  env.WriteProfileString("Tlac", "Tlaciaren", "HP LaserJet v ambulancii", ini);

  // The communicator has its own settings file in Lib, a folder that WriteDatabases has made by
  // the time this runs.
  const std::string communicator = In("Lib\\KvCommunicatorLib.ini");
  env.WriteProfileString("Komunikator", "Server", "https://epz.example.sk/komunikator", communicator);
  env.WriteProfileString("Komunikator", "Pouzivatel", "P12345678901", communicator);
  env.WriteProfileString("Komunikator", "Databaza", In("Lib\\Communicator.mdb"), communicator);
  env.WriteProfileString("Komunikator", "PoslednaSprava", "20.12.2026 14:05", communicator);
  env.WriteProfileString("Davky", "Priecinok", In("Davky"), communicator);
}

void WriteDatabases(platform::Env& env, dao::DBEngine& engine, long visits) {
  MakeFolders(env, In("Data"));
  auto main_db = BuildDatabase(engine, In("Data\\Halvora.mdb"), {"halvora_3004.sql", "kalendar_3004.sql"},
                               kOldDbVersion);
  // Half the visits in whole numbers, but at least one: 4000 gives 2000, while 1 would give 0 and
  // so becomes 1.
  AddLogins(*main_db, visits / 2 > 0 ? visits / 2 : 1);
  main_db->Close();
  auto data_db = BuildDatabase(engine, In("Data\\HalvDta.mdb"), {"halvdta_3004.sql", "kalendar_3004.sql"},
                               kOldDbVersion);
  AddPatientRecords(*data_db, visits);
  data_db->Close();

  MakeFolders(env, In("Lib"));
  // No version is passed, so this database carries no HalvDbVer stamp; it gets no sample rows
  // either and is closed at once.
  BuildDatabase(engine, In("Lib\\Communicator.mdb"), {"communicator_3004.sql"})->Close();
}

}  // namespace

void WriteInstallation(platform::Env& env, dao::DBEngine& engine, long visits) {
  PutFile(env, In("Halvora.exe"), StandIn("Halvora", kOldVersion));
  // The user's own copy of the letter patterns; the upgrade ships one but keeps this one.
  PutText(env, In("HalvVzory.ini"), "[Vzory]\r\nDekurz=Môj vzor dekurzu\r\nPodpis=MUDr. K. Nováková\r\n");
  for (const char* library : {"KvGrid.dll", "KvPdf.dll", "HalvRep.dll"})
    PutFile(env, In(library), StandIn(library, kOldVersion));
  PutFile(env, In("Help\\Halvora.chm"), StandIn("Pomocník Halvora", kOldVersion));
  PutText(env, In("Data\\Sablony.ini"), "[Sablony]\r\nDekurz=Štandardný\r\n");

  // Must stay before WriteSettings, which writes into the Lib folder made here.
  WriteDatabases(env, engine, visits);
  WriteSettings(env);
  for (const char* library : {"Lib\\KvTlac.dll", "Lib\\KvCommunicator.dll", "LibNet\\KvNet.dll"})
    PutFile(env, In(library), StandIn(library, kOldVersion));
  PutFile(env, In("Lib\\Fonts\\KvCarKod.ttf"), StandIn("Písmo čiarového kódu", kOldVersion));
  PutText(env, In("LibNet\\KvNet.config"),
          "<configuration><server>epz.example.sk</server></configuration>\r\n");
  // Nothing is put into this folder, so it has to be made explicitly; the communicator's
  // "Priecinok" setting points to it.
  MakeFolders(env, In("Davky"));

  PutFile(env, In("Reports\\Template\\PD.rtf"), ReportTemplate("Prehľad dávok", kOldVersion));
  PutFile(env, In("Reports\\Template\\LS.rtf"), ReportTemplate("Lekárska správa", kOldVersion));

  // Lies outside the installation folder, so In() does not apply; the std::string is needed
  // because two character pointers cannot be added.
  PutFile(env, std::string(kSystemFolder) + "KvCrypt32.dll", StandIn("KvCrypt32.dll", kOldVersion));
}

}  // namespace halv::mkdemo
