// The entry point SQLite looks for in libhalvjet (".load libhalvjet" finds it by the file's name).

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "dao/collation.h"

extern "C" int sqlite3_halvjet_init(sqlite3* db, char**, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  halv::dao::RegisterCollations(db);
  return SQLITE_OK;
}
