#pragma once

// Linked tables: rows of the file's MSysObjects that name a table of another database file
// (connect text ";DATABASE=<Windows path>") or of an ODBC source ("ODBC;..."). A link to a file
// is read and written through SQLite's ATTACH under a schema name of the connection; an ODBC link
// through a virtual table of the temp schema (dao/odbc/). The catalogue keeps an ODBC connect
// text without its password; the connection that made the link remembers it whole. Internal to
// the engine.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dao/dml.h"

namespace halv::dao {

class Connection;

struct LinkInfo {
  std::string name;     // the local name
  std::string connect;  // as given
  std::string source;   // the table's name in the other database
  uint32_t attributes = 0;
};

// The links in no particular order.
std::vector<LinkInfo> ListLinks(Connection& c);
// The link of that name (letter case aside), or nothing.
std::optional<LinkInfo> FindLink(Connection& c, std::string_view name);
// Stores a new link; throws for a connect text that links neither a database nor ODBC.
void AddLink(Connection& c, LinkInfo link);
void RemoveLink(Connection& c, const LinkInfo& link);
// Attaches the link's file, or reaches its ODBC source, and answers where the linked table's
// rows are; throws an error naming the link and the file, source or table that is missing.
TableLocation ResolveLink(Connection& c, const LinkInfo& link);

// The tables of a connection as the translation of statements asks for them.
class LinkResolver final : public TableResolver {
 public:
  explicit LinkResolver(Connection& c) : c_(c) {}
  std::optional<TableLocation> Table(std::string_view name, bool written) override;
  std::optional<std::vector<std::string>> Columns(std::string_view name) override;

 private:
  Connection& c_;
};

// The TableDef attributes of a connect text: dbAttachedTable, dbAttachedODBC or 0 for neither.
uint32_t LinkAttributes(std::string_view connect);
// The database path of a ";DATABASE=" connect text ("" when it has none).
std::string LinkedPath(std::string_view connect);
// The connect text with its password (PWD=, PASSWORD=, letter case and spaces around the key
// aside) left out, for messages, logs and the file.
std::string SafeConnect(std::string_view connect);
// The password of a connect text as the server gets it (a braced value without its braces), ""
// without one; for keeping it out of what a driver says.
std::string ConnectPassword(std::string_view connect);

}  // namespace halv::dao
