/*
 * Keeps a database's links to tables in other files and in ODBC sources as rows of its own
 * MSysObjects, and turns a linked name into the schema and table that a statement can address.
 * Everything read from a connect text rests on one brace-aware splitter. The kind of a link is
 * worked out from that text when the link is added, stored with it, and decides later how it is
 * resolved and removed. The connection holds the rest of the state: the attached files and the
 * ODBC connect texts with their passwords, which last no longer than the link that needs them.
 */
#include "dao/links.h"

#include "dao/catalogue.h"
#include "dao/connection.h"
#include "dao/constants.h"
#include "dao/errors.h"
#include "dao/odbc/odbc_sources.h"
#include "dao/statement.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

// Jet's MSysObjects types of the two kinds of links.
constexpr int kLinkedTableType = 6;
constexpr int kLinkedOdbcType = 4;

// The "key=value" parts of a connect text, split at each ";" outside braces: a value in braces
// ("PWD={a;b}}c}") may hold ";", and "}" written twice.
std::vector<std::string_view> Parts(std::string_view connect) {
  // A "{" opens a braced value only as the first character after "=" that is not a space; anywhere
  // else it is plain text. "PWD={a;b}}c};DSN=x" therefore gives two parts, since the first ";" and
  // the doubled "}" are both passed while in kBraced.
  enum class In { kKey, kValueStart, kPlain, kBraced };
  std::vector<std::string_view> parts;
  In in = In::kKey;
  std::size_t start = 0;
  for (std::size_t i = 0; i < connect.size(); ++i) {
    const char c = connect[i];
    if (in == In::kBraced) {
      if (c == '}' && i + 1 < connect.size() && connect[i + 1] == '}')
        ++i;
      else if (c == '}')
        in = In::kPlain;
    } else if (c == ';') {
      // A leading ";" gives an empty first part, which SafeConnect relies on. The parts are views
      // into `connect` and must not outlive its text.
      parts.push_back(connect.substr(start, i - start));
      start = i + 1;
      in = In::kKey;
    } else if (in == In::kKey && c == '=') {
      in = In::kValueStart;
    } else if (in == In::kValueStart && c != ' ') {
      in = c == '{' ? In::kBraced : In::kPlain;
    }
  }
  // A ";" at the very end adds no empty part, while an unclosed brace leaves the whole rest as one
  // part.
  if (start < connect.size())
    parts.push_back(connect.substr(start));
  return parts;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Keys compare without the spaces around them, as drivers read them.
std::string_view Key(std::string_view part) {
  return Trimmed(part.substr(0, part.find('=')));
}

bool IsPasswordKey(std::string_view key) {
  return text::EqualsNoCase(key, "PWD") || text::EqualsNoCase(key, "PASSWORD");
}

// Needs a statement standing on a row, with its columns in the order Name, Connect, ForeignName,
// Flags, as both queries below select them.
LinkInfo Read(Statement& s) {
  LinkInfo link;
  link.name = s.Text(0);
  link.connect = s.Text(1);
  link.source = s.Text(2);
  link.attributes = static_cast<uint32_t>(s.Int(3));
  return link;
}

}  // namespace

uint32_t LinkAttributes(std::string_view connect) {
  if (connect.size() >= 5 && text::EqualsNoCase(connect.substr(0, 5), "ODBC;"))
    return dbAttachedODBC;
  // Past ODBC, only a text with an empty part before its first ";" can be a link:
  // ";DATABASE=C:\a.mdb" is one, "Text;DATABASE=C:\a" gives 0, which AddLink refuses.
  if (connect.empty() || connect.front() != ';')
    return 0;
  return LinkedPath(connect).empty() ? 0u : static_cast<uint32_t>(dbAttachedTable);
}

std::string LinkedPath(std::string_view connect) {
  for (std::string_view part : Parts(connect)) {
    if (text::EqualsNoCase(Key(part), "DATABASE") && part.size() > 9)
      return std::string(part.substr(9));
  }
  return {};
}

std::string SafeConnect(std::string_view connect) {
  std::string out;
  // Testing out.empty() would not do instead: the empty first part of ";DATABASE=C:\a.mdb" leaves
  // `out` empty, yet its ";" must be written again, or LinkAttributes would no longer know the
  // text.
  bool first = true;
  for (std::string_view part : Parts(connect)) {
    if (IsPasswordKey(Key(part)))
      continue;
    if (!first)
      out += ';';
    out += part;
    first = false;
  }
  return out;
}

std::string ConnectPassword(std::string_view connect) {
  for (std::string_view part : Parts(connect)) {
    const auto equals = part.find('=');
    if (equals == std::string_view::npos || !IsPasswordKey(Key(part)))
      continue;
    const std::string_view value = Trimmed(part.substr(equals + 1));
    if (value.size() < 2 || value.front() != '{' || value.back() != '}')
      return std::string(value);
    std::string unbraced;
    // Walks between the outer braces and writes each doubled "}" once: "{a;b}}c}" becomes "a;b}c".
    // Spaces inside the braces stay part of the password.
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
      unbraced += value[i];
      if (value[i] == '}')
        ++i;  // the second of a doubled "}"
    }
    return unbraced;
  }
  return {};
}

std::vector<LinkInfo> ListLinks(Connection& c) {
  std::vector<LinkInfo> links;
  Statement s(c, "SELECT Name, Connect, ForeignName, Flags FROM main.MSysObjects WHERE Type IN (?, ?)");
  s.Bind(1, Value(int32_t{kLinkedTableType}));
  s.Bind(2, Value(int32_t{kLinkedOdbcType}));
  while (s.Step())
    links.push_back(Read(s));
  return links;
}

std::optional<LinkInfo> FindLink(Connection& c, std::string_view name) {
  // The catalogue's names compare as Jet compares them, letter case aside.
  Statement s(
      c, "SELECT Name, Connect, ForeignName, Flags FROM main.MSysObjects WHERE Type IN (?, ?) AND Name = ?");
  s.Bind(1, Value(int32_t{kLinkedTableType}));
  s.Bind(2, Value(int32_t{kLinkedOdbcType}));
  s.Bind(3, Value(std::string(name)));
  if (!s.Step())
    return std::nullopt;
  return Read(s);
}

void AddLink(Connection& c, LinkInfo link) {
  // Whatever attributes the caller filled in are replaced, so the stored flags cannot disagree
  // with the connect text.
  link.attributes = LinkAttributes(link.connect);
  // Checked before anything is remembered or stored, so a refused link changes nothing; the error
  // gets the text without its password.
  if (link.attributes == 0)
    throw InvalidConnect(link.name, SafeConnect(link.connect));
  if (link.source.empty())
    link.source = link.name;
  if (link.attributes == dbAttachedODBC) {
    // The file keeps the connect text without its password; this connection remembers it whole.
    c.OdbcSources().Remember(link.name, link.connect);
    link.connect = SafeConnect(link.connect);
  }
  Statement s(
      c, "INSERT INTO main.MSysObjects (Name, Type, Flags, Connect, ForeignName) VALUES (?, ?, ?, ?, ?)");
  s.Bind(1, Value(link.name));
  s.Bind(2, Value(int32_t{link.attributes == dbAttachedODBC ? kLinkedOdbcType : kLinkedTableType}));
  // Read takes the attributes back from Flags, and RemoveLink and ResolveLink branch on them.
  s.Bind(3, Value(static_cast<int32_t>(link.attributes)));
  s.Bind(4, Value(link.connect));
  s.Bind(5, Value(link.source));
  s.Step();
  c.SchemaChanged();
}

void RemoveLink(Connection& c, const LinkInfo& link) {
  Statement s(c, "DELETE FROM main.MSysObjects WHERE Type IN (?, ?) AND Name = ?");
  s.Bind(1, Value(int32_t{kLinkedTableType}));
  s.Bind(2, Value(int32_t{kLinkedOdbcType}));
  s.Bind(3, Value(link.name));
  s.Step();
  c.SchemaChanged();
  if (link.attributes == dbAttachedODBC)
    c.OdbcSources().Forget(link.name);
  if (link.attributes == dbAttachedTable) {
    const std::string path = LinkedPath(link.connect);
    // The link's own row is already deleted, so ListLinks returns only the others. With two links
    // into one file, removing the first leaves it attached and removing the second detaches it.
    bool needed = false;
    for (const LinkInfo& other : ListLinks(c))
      needed = needed ||
               (other.attributes == dbAttachedTable && text::EqualsNoCase(LinkedPath(other.connect), path));
    if (!needed)
      c.Detach(path);
  }
}

TableLocation ResolveLink(Connection& c, const LinkInfo& link) {
  if (link.attributes == dbAttachedODBC)
    return TableLocation{"temp", c.OdbcSources().Table(link.name, link.connect, link.source)};
  const std::string path = LinkedPath(link.connect);
  TableLocation target;
  try {
    target.schema = c.Attach(path);
  } catch (const Error& e) {
    // Only a missing file is reported anew, with the link's name; other errors go on unchanged.
    if (e.Number() == kJetFileNotFound)
      throw LinkedFileNotFound(link.name, path);
    throw;
  }
  const auto table = FindTable(c, link.source, target.schema);
  if (!table)
    throw LinkedTableNotFound(link.name, link.source, path);
  target.table = *table;
  return target;
}

std::optional<TableLocation> LinkResolver::Table(std::string_view name, bool written) {
  // The database's own table wins over a link of the same name. An unknown name gives nullopt, but
  // a link whose file or table is missing throws.
  if (const auto table = FindTable(c_, name))
    return TableLocation{"main", *table};
  const auto link = FindLink(c_, name);
  if (!link)
    return std::nullopt;
  TableLocation target = ResolveLink(c_, *link);
  // Refused before SQLite is asked, so that the description names the file that is read only.
  if (written && c_.AttachedReadOnly(target.schema))
    throw ReadOnlyDatabase(LinkedPath(link->connect));
  return target;
}

std::optional<std::vector<std::string>> LinkResolver::Columns(std::string_view name) {
  // Asked for as a read, so the columns of a table in a read-only file can still be listed.
  const auto target = Table(name, false);
  if (!target)
    return std::nullopt;
  std::vector<std::string> names;
  for (const ColumnInfo& column : ListColumns(c_, target->table, target->schema))
    names.push_back(column.name);
  return names;
}

}  // namespace halv::dao
