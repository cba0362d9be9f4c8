/*
 * Builds the Error values for reading a Jet or ACE file, pairing a number with a Slovak sentence
 * that shows the path, table and field in single quotes. The functions only return the error;
 * throwing it is left to the caller.
 */
#include "dao/jet/jet_errors.h"

#include <string>

#include "dao/errors.h"

namespace halv::dao::jet {
namespace {

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// A type without a name of its own appears as its decimal number, so 17 is shown as "17".
std::string TypeName(int mdb_type) {
  switch (mdb_type) {
    case 0x10:
      return "Decimal";
    case 0x12:
      // An attachment and a multi-value field are the same type in the table definition; which
      // one a field is, only MSysComplexColumns tells.
      return "Attachment alebo viac hodnôt";
    default:
      return std::to_string(mdb_type);
  }
}

}  // namespace

// `what` is placed after a colon and gets its full stop here, so callers pass it without one.
Error DamagedJetFile(std::string_view path, std::string_view what) {
  return Error(kJetDatabaseDamaged,
               "Databáza " + Quoted(path) + " je poškodená a nedá sa prečítať: " + std::string(what) + ".");
}

Error UnsupportedJetField(std::string_view path, std::string_view table, std::string_view field,
                          int mdb_type) {
  return Error(kJetNotSupported, "Pole " + Quoted(field) + " v tabuľke " + Quoted(table) + " databázy " +
                                     Quoted(path) + " má typ " + TypeName(mdb_type) +
                                     ", ktorý sa nedá prečítať.");
}

Error JetTableNotFound(std::string_view path, std::string_view table) {
  return Error(kJetTableNotFound,
               "Tabuľka " + Quoted(table) + " sa v databáze " + Quoted(path) + " nenašla.");
}

}  // namespace halv::dao::jet
