#pragma once

// A libmdb column as a DAO field: its type number, size and flags.

#include <string>

#include "dao/jet/jet_schema.h"
#include "dao/jet/mdb_api.h"

namespace halv::dao::jet {

// Describes `col` of table `table` in the file `path`. Throws UnsupportedJetField for a type the
// reader does not decode (decimal, attachment, multi-value or one libmdb does not know).
JetField DescribeColumn(const std::string& path, const std::string& table, const MdbColumn& col);

}  // namespace halv::dao::jet
