#pragma once

// The "halv_odbc" virtual-table module: a table of an ODBC source as an SQLite table, so that
// the Jet SQL translation and the recordsets use it as any other. Its columns carry the Jet
// declared types (and the database's collation on texts); reads run on the server, with the
// comparisons on numbers, dates and booleans passed to it as bound parameters (texts compare as
// Jet compares them, here); writes go by the primary key, each row on its own savepoint, so that
// a row that breaks a key on the server is left out alone (SQLITE_CONSTRAINT) while the others
// stay; SQLite's transaction and savepoints are one server transaction and its savepoints. Rows
// deleted from a table that no foreign key refers to reach the server together, as the statement
// that deletes them ends (a failure of the server there fails the transaction's commit).
// Internal to the engine.

struct sqlite3;

namespace halv::dao::odbc {

class Sources;

// Registers the module with `db`; the virtual tables find their links in `sources`, which
// outlives them.
void RegisterModule(sqlite3* db, Sources* sources);

}  // namespace halv::dao::odbc
