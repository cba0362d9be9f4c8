#pragma once

// The rules of a column hold for its default as they hold for an assigned value: a row that
// leaves a required column to a Null default, or a text column to a default longer than the
// field, is refused by the file. Knowing that when a recordset opens lets Update refuse such a
// row itself, as it refuses an assigned Null. Internal to the engine.

#include <optional>
#include <string>

#include "dao/catalogue.h"
#include "platform/error.h"

namespace halv::dao {

class Connection;

// Whether the engine knows what the file makes of a default (in Jet's form, as ColumnInfo has
// it): none, Null, a text or a number. Only a file made elsewhere has another one, an
// expression, which only the file judges.
bool IsLiteralDefault(const std::string& jet_default);

// The error that a row leaving `column` of `table` out gets: RequiredField for a required
// column without a default or with a Null one, TextTooLong for a text default longer than the
// field; nothing when the default fits or is no literal.
std::optional<Error> RefusedDefault(Connection& connection, const std::string& table,
                                    const ColumnInfo& column);

}  // namespace halv::dao
