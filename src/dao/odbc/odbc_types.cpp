/*
 * Maps server columns to Jet types and carries values both ways. JetTypeOf chooses the type from
 * the catalogue's description, and that type then steers ReadColumn for values coming in and
 * ParameterText for those going out. ParameterFor writes the SQL around the outgoing text, so the
 * two must agree on a form the server can cast.
 */
#include "dao/odbc/odbc_types.h"

#include <charconv>

#include "dao/constants.h"
#include "dao/convert.h"
#include "dao/odbc/odbc_handles.h"
#include "platform/text.h"

namespace halv::dao::odbc {
namespace {

constexpr long kLongestText = 255;

bool IsBooleanName(const std::string& name) {
  return text::EqualsNoCase(name, "bool") || text::EqualsNoCase(name, "boolean");
}

// The shortest text that reads back as the same number, with "." whatever the locale.
template <typename T>
std::string Number(T v) {
  // The shortest form of a float or double fits well within 40 characters, so the conversion's
  // error code needs no check.
  char buf[40];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  return std::string(buf, end);
}

}  // namespace

JetType JetTypeOf(const ServerColumn& c) {
  // Some drivers report booleans as short texts ("BoolsAsChar"); the server's name tells them.
  if (c.data_type == SQL_BIT || IsBooleanName(c.type_name))
    return {dbBoolean, 1};
  switch (c.data_type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
      // A size of 0, which is also what a NULL size reads as, falls through to MEMO. 255 is still
      // TEXT(255); 256 is MEMO.
      if (c.size > 0 && c.size <= kLongestText)
        return {dbText, static_cast<int>(c.size)};
      return {dbMemo, 0};
    case SQL_TINYINT:
      return {dbByte, 1};
    case SQL_SMALLINT:
      return {dbInteger, 2};
    case SQL_INTEGER:
      return {dbLong, 4};
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      if (c.digits == 4 && c.size <= 19)
        return {dbCurrency, 8};
      // Nine digits reach 999,999,999, which fits a 32-bit Long; ten could exceed 2,147,483,647,
      // so numeric(10,0) becomes a Double.
      if (c.digits == 0 && c.size > 0 && c.size <= 9)
        return {dbLong, 4};
      return {dbDouble, 8};
    case SQL_REAL:
      return {dbSingle, 4};
    // Jet's Long has only 32 bits; a Double holds whole numbers exactly up to 2^53.
    case SQL_BIGINT:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return {dbDouble, 8};
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
      return {dbDate, 8};
    case SQL_GUID:
      return {dbGUID, 16};
    default:
      return {dbMemo, 0};
  }
}

std::string ParameterFor(const ServerColumn& c) {
  const int type = JetTypeOf(c).type;
  if (IsTextType(type) && !IsBooleanName(c.type_name))
    return "?";
  // The cast names the server's type, not Jet's: a numeric(12,2) column is a Double here, yet its
  // parameter is still compared and stored as numeric.
  return "CAST(? AS " + c.type_name + ")";
}

Value ReadColumn(OdbcStatement& s, int index, int type) {
  switch (type) {
    case dbBoolean: {
      const auto t = s.Chars(index);
      if (!t)
        return Value();
      const char c = t->empty() ? '0' : (*t)[0];
      // The first character decides, so "1", "true", "yes" and "-1" are True, and "0", "f" or an
      // empty text False.
      return Value(c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y' || c == '-');
    }
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbCurrency:
    case dbSingle:
    case dbDouble:
      // As texts: a currency amount keeps every decimal, which a double would not.
      if (const auto t = s.Chars(index))
        return ConvertForField(Value(*t), FieldTarget{{}, {}, type, 0});
      return Value();
    case dbDate: {
      const auto ts = s.Timestamp(index);
      if (!ts)
        return Value();
      DateParts p;
      p.year = ts->year;
      p.month = ts->month;
      p.day = ts->day;
      p.hour = ts->hour;
      p.minute = ts->minute;
      p.second = ts->second;
      return Value(DateTime{PartsToSerial(p)});
    }
    default:
      if (auto t = s.Text(index))
        return Value(std::move(*t));
      return Value();
  }
}

std::optional<std::string> ParameterText(const Value& value, int type) {
  // No text at all stands for Null, which keeps it distinct from an empty string.
  if (value.IsNull())
    return std::nullopt;
  switch (type) {
    case dbBoolean:
      return value.AsBoolean() ? "1" : "0";
    case dbSingle:
      // Formatted as a float: 0.1 gives "0.1", where widening it to a double first would give
      // "0.10000000149011612".
      return Number(value.AsSingle());
    case dbDouble:
      return Number(value.AsDouble());
    case dbDate:
      return StoredDateText(value.AsDate().serial);
    default:
      return ToText(value);
  }
}

}  // namespace halv::dao::odbc
