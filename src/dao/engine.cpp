/*
 * Opens and creates database files and keeps a weak list of their connections. Both paths end in
 * Track, which records the connection in open_ and gives the caller the owning Database; Idle
 * later walks that list to commit what is pending. A failed creation removes its half-made file.
 */
#include "dao/engine.h"

#include "dao/collation.h"
#include "dao/connection.h"
#include "dao/constants.h"
#include "dao/ddl.h"
#include "dao/errors.h"

namespace halv::dao {
namespace {

// The catalogue tables every database file carries.
TableDefinition ObjectsTable() {
  TableDefinition t;
  t.name = "MSysObjects";
  t.columns = {{"Name", {dbText, 255}, false, true, {}},
               {"Type", {dbInteger, 2}, false, true, {}},
               {"Flags", {dbLong, 4}, false, true, "0"},
               {"Connect", {dbMemo, 0}, false, false, {}},
               {"ForeignName", {dbText, 255}, false, false, {}}};
  // Name alone is the key, so two objects can't share a name even when their Type differs.
  t.primary = KeyDefinition{"PrimaryKey", {"Name"}, {false}, {}, {}};
  return t;
}

TableDefinition PropertiesTable() {
  TableDefinition t;
  t.name = "MSysProperties";
  t.columns = {{"Name", {dbText, 64}, false, true, {}},
               {"Type", {dbInteger, 2}, false, true, {}},
               {"Value", {dbMemo, 0}, false, false, {}}};
  t.primary = KeyDefinition{"PrimaryKey", {"Name"}, {false}, {}, {}};
  return t;
}

}  // namespace

std::unique_ptr<Database> DBEngine::Track(std::shared_ptr<Connection> connection) {
  // Weak entries don't keep a connection alive; expired ones are dropped here, at the next open or
  // create.
  std::erase_if(open_, [](const std::weak_ptr<Connection>& c) { return c.expired(); });
  open_.push_back(connection);
  return std::unique_ptr<Database>(new Database(std::move(connection)));
}

std::unique_ptr<Database> DBEngine::OpenDatabase(const std::string& path) {
  return Track(Connection::Open(env_, path));
}

std::unique_ptr<Database> DBEngine::CreateDatabase(const std::string& path, const std::string& locale) {
  const int language = LanguageOfLocale(locale);
  // Stays outside the try: when Create fails, say because the file exists, the handler must not
  // delete that file.
  std::shared_ptr<Connection> c = Connection::Create(env_, path, language);
  try {
    c->Exec("BEGIN");
    CreateTable(*c, ObjectsTable());
    CreateTable(*c, PropertiesTable());
    c->Exec("COMMIT");
  } catch (...) {
    // Closed before the delete, since an open database holds its file.
    c->Close();
    try {
      env_.DeleteFile(path);
    } catch (const Error&) {
      // The original failure is the one to report.
    }
    throw;
  }
  return Track(std::move(c));
}

void DBEngine::Idle(int action) {
  // The default action 0 lacks the bit, so a plain Idle() does nothing.
  if ((action & dbRefreshCache) == 0)
    return;
  for (const auto& weak : open_) {
    // The locked pointer keeps the connection alive through the commit.
    if (auto c = weak.lock(); c && c->IsOpen())
      c->CommitImplicit();
  }
}

}  // namespace halv::dao
