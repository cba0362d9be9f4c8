#pragma once

// Jet types as the file keeps them: the declared type of each column names the Jet type
// ("LONG", "TEXT(50)", "DATETIME"), and Field.Type answers the DAO number for it.

#include <optional>
#include <string>
#include <string_view>

namespace halv::dao {

struct JetType {
  int type = 0;  // DAO number; 0 for a column of no Jet type (an expression)
  int size = 0;  // characters (text), bytes (binary), or the storage size of the type
};

// The type of a declared column type as the file writes it; {0, 0} for anything else.
JetType TypeFromDeclared(std::string_view declared);
// The declared type for a Jet type: "TEXT(50)", "LONG", "LONGTEXT" (memo), "BINARY(16)".
std::string DeclaredType(const JetType& type);
// A Jet DDL type name and its optional size ("VARCHAR", 30) as a Jet type; nothing when the name
// is no Jet type. COUNTER and its synonyms give dbLong and set `counter`.
std::optional<JetType> TypeFromDdl(std::string_view name, std::optional<int> size, bool& counter);
// The bytes a value of the type takes, as DAO reports Field.Size for types without a length.
int StorageSize(int type);
// Whether the type keeps text (and so compares through the database's collation).
bool IsTextType(int type);

}  // namespace halv::dao
