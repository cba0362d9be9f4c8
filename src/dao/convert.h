#pragma once

// Conversions between values as Jet makes them when a value is assigned to a field, and the
// text forms of values (for text fields, messages and the file).

#include <optional>
#include <string>
#include <string_view>

#include "dao/value.h"

namespace halv::dao {

// Where a value is going, for the error texts: the field and its table (either may be empty).
struct FieldTarget {
  std::string_view table;
  std::string_view field;
  int type = 0;
  int size = 0;  // characters of a text field, bytes of a binary one; 0 is unlimited
};

// `value` as a field of `target.type` keeps it. Throws the Jet conversion error when it does
// not convert (3421), does not fit the type's range (3421) or is longer than the field (3163);
// Null stays Null.
Value ConvertForField(Value value, const FieldTarget& target);

// The number a value stands for (booleans -1 and 0, dates their serial, numeric texts with "."
// or "," as the decimal mark); nothing for texts that are no number, binaries and Null.
std::optional<double> ToNumber(const Value& value);

// The text form of a value: numbers with "." as the decimal mark and no more digits than the
// type holds, True/False, dates as "YYYY-MM-DD HH:MM:SS" (without a zero time; a date of day 0
// as the time only), GUIDs and texts as they are. Null gives "".
std::string ToText(const Value& value);

// Calendar parts and serials. The serial counts days from 30 December 1899; before that day the
// fraction still counts forward from midnight, as in Jet.
struct DateParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};
DateParts SerialToParts(double serial);
double PartsToSerial(const DateParts& parts);
// "YYYY-MM-DD HH:MM:SS" always with the time: the form dates take in the file.
inline constexpr std::size_t kStoredDateLength = 19;
std::string StoredDateText(double serial);
// The same into `out`, for the way of every date into the file.
void WriteStoredDate(double serial, char (&out)[kStoredDateLength]);
// Dates as Jet reads them: "YYYY-MM-DD[ HH:MM[:SS]]" (also with "T"), "D.M.YYYY[ H:MM[:SS]]",
// "M/D/YYYY[ H:MM[:SS]]" and "H:MM[:SS]". Nothing for anything else or an impossible date.
std::optional<double> ParseDate(std::string_view text);
// A date as the file keeps it (the form of StoredDateText), read fast; other forms as ParseDate.
std::optional<double> ParseStoredDate(std::string_view text);

// A GUID text in the form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case), from a text
// with or without braces, or from 16 bytes in the order Windows keeps them.
std::optional<std::string> NormalizeGuid(std::string_view text);

// The Slovak name of a DAO type for messages ("Dlhé celé číslo").
std::string TypeName(int type);

}  // namespace halv::dao
