#pragma once

// The errors of reading a genuine Jet or ACE file, in the engine's style: Jet's numbers and
// Slovak descriptions that name the file, table and field.

#include <string_view>

#include "platform/error.h"

namespace halv::dao::jet {

// Jet's own number for a file it takes for a database but cannot read as one.
inline constexpr long kJetDatabaseDamaged = 3049;

// The file announces Jet or ACE but its pages do not hold together; `what` says what failed.
Error DamagedJetFile(std::string_view path, std::string_view what);
// A field of a type the reader does not decode (decimal, attachment, multi-value, ...).
Error UnsupportedJetField(std::string_view path, std::string_view table, std::string_view field,
                          int mdb_type);
// A table the file's catalogue does not list.
Error JetTableNotFound(std::string_view path, std::string_view table);

}  // namespace halv::dao::jet
