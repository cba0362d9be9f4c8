#include "dao/column_defaults.h"

#include <charconv>
#include <cstdint>

#include "dao/constants.h"
#include "dao/errors.h"
#include "dao/statement.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

bool IsNull(const std::string& jet_default) {
  return jet_default.empty() || text::EqualsNoCase(jet_default, "NULL");
}

bool IsText(const std::string& jet_default) {
  return jet_default.size() >= 2 && jet_default.front() == '"' && jet_default.back() == '"';
}

// SQLite reads a literal of digits as a whole number while it fits 64 bits, else as a real one.
std::optional<int64_t> WholeNumber(const std::string& jet_default) {
  const std::size_t first = jet_default.rfind('-', 0) == 0 ? 1 : 0;
  if (jet_default.size() == first || jet_default.find_first_not_of("0123456789", first) != std::string::npos)
    return std::nullopt;
  int64_t value = 0;
  const char* end = jet_default.data() + jet_default.size();
  const auto [stop, error] = std::from_chars(jet_default.data(), end, value);
  if (error != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

bool IsNumber(const std::string& jet_default) {
  return jet_default.find_first_of("0123456789") != std::string::npos &&
         jet_default.find_first_not_of("0123456789.eE+-") == std::string::npos;
}

// The characters of the text that a literal default other than Null becomes in a text column.
std::size_t StoredLength(Connection& connection, const std::string& jet_default) {
  if (IsText(jet_default)) {
    std::string inner;
    for (std::size_t i = 1; i + 1 < jet_default.size(); ++i) {
      inner += jet_default[i];
      if (jet_default[i] == '"')
        ++i;  // a quote inside the text stands doubled
    }
    return text::Length(inner);
  }
  if (const std::optional<int64_t> whole = WholeNumber(jet_default))
    return std::to_string(*whole).size();
  // A real number becomes text as SQLite writes reals, which only SQLite knows for every value.
  Statement length(connection, "SELECT length(CAST(CAST(? AS REAL) AS TEXT))");
  length.Bind(1, Value(jet_default));
  length.Step();
  return static_cast<std::size_t>(length.Int(0));
}

}  // namespace

bool IsLiteralDefault(const std::string& jet_default) {
  return IsNull(jet_default) || IsText(jet_default) || IsNumber(jet_default);
}

std::optional<Error> RefusedDefault(Connection& connection, const std::string& table,
                                    const ColumnInfo& column) {
  // A counter left Null is numbered by its trigger.
  if (column.counter)
    return std::nullopt;
  const std::string& value = column.default_value;
  if (IsNull(value)) {
    if (column.required)
      return RequiredField(table, column.name);
    return std::nullopt;
  }
  if (column.type.type != dbText || column.type.size <= 0 || !IsLiteralDefault(value))
    return std::nullopt;
  const std::size_t length = StoredLength(connection, value);
  if (length > static_cast<std::size_t>(column.type.size))
    return TextTooLong(length, column.type.size, table, column.name);
  return std::nullopt;
}

}  // namespace halv::dao
