#pragma once

// The columns of a server table as Jet types, and values between the two: what the server
// sends is read as the Jet value the column holds, and a Jet value goes to the server as a text
// that the server SQL casts to the column's own type. Internal to the engine.

#include <optional>
#include <string>

#include "dao/field_type.h"
#include "dao/odbc/odbc_api.h"
#include "dao/value.h"

namespace halv::dao::odbc {

class OdbcStatement;

// A column as SQLColumns describes it.
struct ServerColumn {
  std::string name;
  SQLSMALLINT data_type = 0;  // the ODBC SQL type
  std::string type_name;      // the server's own name of it ("int4", "bool", "numeric")
  long size = 0;              // characters, or the digits of a number
  int digits = 0;             // decimals of a number
  bool required = false;
  bool identity = false;  // the server numbers it
};

// The Jet type that keeps the column's values: varchar/text TEXT(n) or MEMO, smallint SHORT,
// integer LONG (COUNTER when the server numbers it), boolean BIT, timestamp DATETIME,
// numeric(19,4) CURRENCY, real SINGLE, double precision DOUBLE. Types without a Jet twin keep
// their text form as MEMO.
JetType JetTypeOf(const ServerColumn& column);

// The server SQL of a parameter for the column: "?" for a text, else the text cast to the
// column's type.
std::string ParameterFor(const ServerColumn& column);

// Column `index` of the statement's current row as the Jet type `type` keeps it; Null stays Null.
// Throws the driver's error, or the Jet conversion error for a value that the type cannot hold.
Value ReadColumn(OdbcStatement& s, int index, int type);

// A Jet value of the type `type` as the text the server reads back as the same value: numbers
// with "." and every digit, True "1", dates "YYYY-MM-DD HH:MM:SS"; nothing for Null.
std::optional<std::string> ParameterText(const Value& value, int type);

}  // namespace halv::dao::odbc
