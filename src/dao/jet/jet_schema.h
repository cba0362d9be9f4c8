#pragma once

// The structure of a genuine Jet or ACE database as its reader describes it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace halv::dao::jet {

struct JetField {
  std::string name;
  int type = 0;  // the DAO number (dbLong, dbText, ...)
  int size = 0;  // bytes of a fixed type, characters of a text, 0 for memo and OLE
  bool required = false;
  bool allow_zero_length = true;  // libmdb gives it for text and memo fields only
  bool auto_number = false;
  std::string default_value;  // Jet's expression text as the file keeps it ("0", "=No"); empty for none
};

struct JetIndexField {
  std::string name;
  bool descending = false;
};

struct JetIndex {
  std::string name;
  std::vector<JetIndexField> fields;
  bool primary = false;
  bool unique = false;
};

struct JetTable {
  std::string name;
  std::vector<JetField> fields;
  std::vector<JetIndex> indexes;
};

// A relation of MSysRelationships: `table` holds the key, `foreign_table` the rows that refer to it.
struct JetRelation {
  std::string name;
  std::string table;
  std::string foreign_table;
  std::vector<std::pair<std::string, std::string>> fields;  // (field of table, field of foreign_table)
  int32_t attributes = 0;  // Jet's grbit (dbRelationUnique, dbRelationDontEnforce, ...)
};

}  // namespace halv::dao::jet
