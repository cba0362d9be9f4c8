# SQLite for the Windows build, which has no SQLite package to link: the amalgamation that
# scripts/build-windows.sh fetched and checked against cmake/sqlite-amalgamation.sha256. It is
# compiled with the options of Debian's libsqlite3, which the Linux build links (its
# PRAGMA compile_options), so that both builds have the same features and limits; the limits that
# newer SQLite raised by default are held at Debian's values. Column metadata is among them: the
# engine asks SQLite which table and column a result column comes from.
set(HALV_SQLITE_AMALGAMATION "" CACHE PATH "The folder that holds sqlite3.c, sqlite3.h and sqlite3ext.h")
if(NOT EXISTS "${HALV_SQLITE_AMALGAMATION}/sqlite3.c")
  message(FATAL_ERROR "No SQLite amalgamation in '${HALV_SQLITE_AMALGAMATION}': scripts/build-windows.sh fetches it")
endif()

enable_language(C)
add_library(halv_sqlite3 STATIC ${HALV_SQLITE_AMALGAMATION}/sqlite3.c)
target_include_directories(halv_sqlite3 SYSTEM PUBLIC ${HALV_SQLITE_AMALGAMATION})
target_compile_definitions(halv_sqlite3 PRIVATE
  SQLITE_ENABLE_COLUMN_METADATA
  SQLITE_ENABLE_DBSTAT_VTAB
  SQLITE_ENABLE_FTS3
  SQLITE_ENABLE_FTS3_PARENTHESIS
  SQLITE_ENABLE_FTS3_TOKENIZER
  SQLITE_ENABLE_FTS4
  SQLITE_ENABLE_FTS5
  SQLITE_ENABLE_LOAD_EXTENSION
  SQLITE_ENABLE_MATH_FUNCTIONS
  SQLITE_ENABLE_PREUPDATE_HOOK
  SQLITE_ENABLE_RTREE
  SQLITE_ENABLE_SESSION
  SQLITE_ENABLE_STMTVTAB
  SQLITE_ENABLE_UNLOCK_NOTIFY
  SQLITE_ENABLE_UPDATE_DELETE_LIMIT
  SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_MAX_DEFAULT_PAGE_SIZE=32768
  SQLITE_MAX_FUNCTION_ARG=127
  SQLITE_MAX_PAGE_COUNT=1073741823
  SQLITE_MAX_SCHEMA_RETRY=25
  SQLITE_MAX_VARIABLE_NUMBER=250000
  SQLITE_OMIT_LOOKASIDE
  SQLITE_SECURE_DELETE
  SQLITE_SOUNDEX
  SQLITE_THREADSAFE=1
  SQLITE_USE_URI
  HAVE_ISNAN
)
