/*
 * Carries out the halvdb commands through the DAO classes and prints plain text, mostly
 * tab-separated, to the given stream. Create, Import and Props open the database themselves from a
 * path, while Sql and Tables work on one the caller has opened. Errors pass to the caller, except
 * that Create adds the failing statement to the message and Tables leaves a count empty.
 */
#include "halvdb/commands.h"

#include <cctype>
#include <cstdio>

#include "dao/constants.h"
#include "dao/convert.h"
#include "dao/errors.h"
#include "dao/jet/jet_import.h"
#include "dao/links.h"
#include "halvdb/script.h"

namespace halv::halvdb {
namespace {

std::string Field(const dao::Value& v) {
  return v.IsNull() ? std::string() : dao::ToText(v);
}

// Visual Basic's hexadecimal notation, so 0x20 gives "&H20". The longest result is "&H", eight
// digits and the NUL, 11 bytes in all.
std::string Hex(uint32_t attributes) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "&H%X", static_cast<unsigned>(attributes));
  return buf;
}

// Whether the statement's first word is SELECT (letter case aside).
bool IsSelect(const std::string& statement) {
  // Opening parentheses are skipped too, so "(SELECT ..." counts as a query. If nothing else is
  // left, i is npos, the loop doesn't run and the empty word gives false.
  std::size_t i = statement.find_first_not_of(" \t\r\n(");
  std::string word;
  // The casts matter for the bytes of accented letters: a negative char passed to isalpha or
  // toupper is undefined behaviour.
  for (; i < statement.size() && std::isalpha(static_cast<unsigned char>(statement[i])); ++i)
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(statement[i])));
  return word == "SELECT";
}

}  // namespace

void Create(dao::DBEngine& engine, const std::string& path, const std::string& script, std::ostream& out) {
  auto db = engine.CreateDatabase(path, dao::dbLangCzech);
  int number = 0;
  for (const std::string& statement : SplitScript(script)) {
    // Raised before the statement runs, so the error message counts from 1 and the final output is
    // the number of statements executed.
    ++number;
    try {
      db->Execute(statement, dao::dbFailOnError);
    } catch (const Error& e) {
      throw Error(e.Number(),
                  "Príkaz " + std::to_string(number) + " skriptu (" + statement + "): " + e.Description());
    }
  }
  out << number << "\n";
}

void Sql(dao::Database& db, const std::string& statement, bool fail_on_error, std::ostream& out) {
  if (!IsSelect(statement)) {
    db.Execute(statement, fail_on_error ? dao::dbFailOnError : 0);
    out << db.RecordsAffected() << "\n";
    return;
  }
  auto rs = db.OpenRecordset(statement, dao::dbOpenSnapshot);
  // Taken once for the whole recordset: the names serve the header, and Value() then gives the
  // current row's data after each MoveNext.
  const dao::Fields& fields = rs->Fields();
  for (int i = 0; i < fields.Count(); ++i)
    out << (i > 0 ? "\t" : "") << fields.Item(i).Name();
  out << "\n";
  while (!rs->Eof()) {
    for (int i = 0; i < fields.Count(); ++i)
      out << (i > 0 ? "\t" : "") << Field(fields.Item(i).Value());
    out << "\n";
    rs->MoveNext();
  }
}

void Tables(dao::Database& db, bool links_only, std::ostream& out) {
  for (int i = 0; i < db.TableDefs().Count(); ++i) {
    const dao::TableDef& table = db.TableDefs().Item(i);
    if (links_only && (table.Attributes() & dao::dbAttachedODBC) == 0)
      continue;
    std::string count;
    // The try covers one table, so a failed count leaves its column empty and the listing goes on
    // with the next.
    try {
      auto rs = db.OpenRecordset("SELECT Count(*) FROM [" + table.Name() + "]", dao::dbOpenSnapshot);
      count = Field(rs->Fields().Item(0).Value());
    } catch (const Error&) {
      // A link that leads nowhere has no count; `sql` on it tells why.
    }
    out << table.Name() << "\t" << Hex(table.Attributes()) << "\t" << dao::SafeConnect(table.Connect())
        << "\t" << table.SourceTableName() << "\t" << count << "\n";
  }
}

void Import(platform::Env& env, dao::DBEngine& engine, const std::string& source, const std::string& target,
            std::ostream& out) {
  // The import has to finish first, because the totals below are read back from the new target,
  // not from the source.
  dao::jet::ImportGenuine(env, engine, source, target);
  auto db = engine.OpenDatabase(target);
  dao::TableDefs& tables = db->TableDefs();
  int count = 0;
  long rows = 0;
  for (int i = 0; i < tables.Count(); ++i) {
    // Ordinary local tables have no attribute bits; system, hidden and linked ones do and stay out
    // of both totals.
    if (tables.Item(i).Attributes() != 0)
      continue;
    ++count;
    auto rs = db->OpenRecordset("SELECT COUNT(*) FROM [" + tables.Item(i).Name() + "]", dao::dbOpenSnapshot);
    // Unlike in Tables, a failed count isn't caught, so no incomplete total is printed.
    rows += rs->Fields().Item(0).Value().AsLong();
  }
  out << count << "\t" << rows << "\n";
}

void Props(dao::DBEngine& engine, const std::string& path, std::ostream& out) {
  auto db = engine.OpenDatabase(path);
  dao::Properties& properties = db->Properties();
  for (int i = 0; i < properties.Count(); ++i) {
    const dao::Property& p = properties.Item(i);
    // The type is printed as its number, and a Null value as an empty last field.
    out << p.Name() << "\t" << p.Type() << "\t" << Field(p.Value()) << "\n";
  }
}

}  // namespace halv::halvdb
