// halvdb: the database tool for vendors building templates and for support staff.
//   halvdb create FILE [SCRIPT]            a new database, then the Jet SQL script
//   halvdb sql FILE "STATEMENT" [--fail-on-error]
//   halvdb tables FILE                     name, attributes, connect, source table, rows
//   halvdb props FILE                      the database properties
//   halvdb import OLD NEW                  a genuine Jet or ACE file OLD as a new database NEW;
//                                          prints the number of tables and of rows
// FILE and SCRIPT are host paths; linked tables resolve through the namespace of WINEPREFIX. For
// `sql` and `tables`, FILE may be an ODBC connect text ("ODBC;DSN=..." or "ODBC;DRIVER={...};..."):
// every table of that source is linked under its own name, and the command runs on those links.
// Errors go to stderr with exit code 1.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "dao/engine.h"
#include "halvdb/commands.h"
#include "halvdb/server_view.h"
#include "platform/env.h"
#include "platform/error.h"

namespace {

std::string ReadScript(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in)
    throw std::runtime_error("Skript " + host_path + " sa nedá prečítať.");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"halvdb: databázy Halvora (Jet SQL)"};
  app.require_subcommand(1);
  std::string file, script, statement, target;
  bool fail_on_error = false;
  CLI::App* create = app.add_subcommand("create", "nová databáza, potom skript Jet SQL");
  create->add_option("FILE", file, "súbor databázy")->required();
  create->add_option("SCRIPT", script, "skript Jet SQL");
  CLI::App* sql = app.add_subcommand("sql", "jeden príkaz Jet SQL");
  sql->add_option("FILE", file, "súbor databázy alebo ODBC;...")->required();
  sql->add_option("STATEMENT", statement, "príkaz")->required();
  sql->add_flag("--fail-on-error", fail_on_error, "príkaz s dbFailOnError");
  CLI::App* tables = app.add_subcommand("tables", "tabuľky databázy");
  tables->add_option("FILE", file, "súbor databázy alebo ODBC;...")->required();
  CLI::App* props = app.add_subcommand("props", "vlastnosti databázy");
  props->add_option("FILE", file, "súbor databázy")->required();
  CLI::App* import = app.add_subcommand("import", "pôvodný súbor Jet alebo ACE ako nová databáza");
  import->add_option("OLD", file, "pôvodný súbor")->required();
  import->add_option("NEW", target, "nová databáza")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 1;
  }

  try {
    halv::platform::Env& env = halv::platform::DefaultEnv();
    halv::dao::DBEngine engine(env);
    if ((sql->parsed() || tables->parsed()) && halv::halvdb::IsOdbcSource(file)) {
      halv::halvdb::ServerView server(engine, env, file);
      if (sql->parsed())
        halv::halvdb::Sql(server.Db(), statement, fail_on_error, std::cout);
      else
        halv::halvdb::Tables(server.Db(), true, std::cout);
      return 0;
    }
    const std::string path = env.WindowsPath(std::filesystem::absolute(file));
    if (create->parsed()) {
      halv::halvdb::Create(engine, path, script.empty() ? std::string() : ReadScript(script), std::cout);
    } else if (sql->parsed()) {
      auto db = engine.OpenDatabase(path);
      halv::halvdb::Sql(*db, statement, fail_on_error, std::cout);
    } else if (import->parsed()) {
      halv::halvdb::Import(env, engine, path, env.WindowsPath(std::filesystem::absolute(target)), std::cout);
    } else if (tables->parsed()) {
      auto db = engine.OpenDatabase(path);
      halv::halvdb::Tables(*db, false, std::cout);
    } else {
      halv::halvdb::Props(engine, path, std::cout);
    }
  } catch (const halv::Error& e) {
    std::cerr << "halvdb: " << e.Description() << " (" << e.Number() << ")\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "halvdb: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
