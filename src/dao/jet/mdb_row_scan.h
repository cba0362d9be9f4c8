#pragma once

// A scan over the stored rows of one table, in page order as mdb-export reads them, that tells a
// damaged table from its end: libmdb's own mdb_fetch_row skips a row or page it cannot read and
// goes on, which would lose rows without a word.

#include <string>
#include <vector>

#include "dao/jet/mdb_api.h"

namespace halv::dao::jet {

class MdbRowScan {
 public:
  // `table` (its columns read) stays owned by the caller and must outlive the scan; the scan
  // uses its handle's page buffer, so one scan at a time reads through a handle.
  MdbRowScan(MdbTableDef* table, std::string path);
  MdbRowScan(const MdbRowScan&) = delete;
  MdbRowScan& operator=(const MdbRowScan&) = delete;

  // Moves to the next live row and cracks it into Fields(), whose starts point into the handle's
  // page buffer. False after the last row. Throws DamagedJetFile for a row whose offsets leave
  // its page or that does not crack, and for fewer rows than the table definition counts.
  bool Next();

  // One entry per column of the table, in the order of table->columns.
  const std::vector<MdbField>& Fields() const { return fields_; }

 private:
  bool NextPage();

  MdbTableDef* table_;
  std::string path_;
  std::vector<MdbField> fields_;
  bool started_ = false;
  bool has_page_ = false;
  bool done_ = false;
  unsigned long rows_ = 0;
};

}  // namespace halv::dao::jet
