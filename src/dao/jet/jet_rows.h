#pragma once

// The row cursor of a libmdb table: a handle of its own, the table read from it, and a scan.

#include <string>

#include "dao/jet/jet_reader.h"
#include "dao/jet/mdb_handle.h"
#include "dao/jet/mdb_row_scan.h"

namespace halv::dao::jet {

class MdbRows : public JetRows {
 public:
  // Reads the table named by `entry_name` through `mdb`, which the cursor takes over.
  MdbRows(MdbHandlePtr mdb, const std::string& entry_name, const std::string& path);
  bool Next(std::vector<Value>& row) override;

 private:
  MdbHandlePtr mdb_;
  MdbTablePtr table_;
  std::string path_;
  MdbRowScan scan_;
};

}  // namespace halv::dao::jet
