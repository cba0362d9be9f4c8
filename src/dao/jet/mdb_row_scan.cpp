#include "dao/jet/mdb_row_scan.h"

#include "dao/jet/jet_errors.h"

namespace halv::dao::jet {
namespace {

// The offset of a row, below its flags (0x4000 deleted, 0x8000 the lookup flag, which
// libmdb reads as an ordinary row as mdb-export does).
constexpr int kOffsetMask = 0x1fff;
constexpr int kDeletedRow = 0x4000;

}  // namespace

MdbRowScan::MdbRowScan(MdbTableDef* table, std::string path)
    : table_(table), path_(std::move(path)), fields_(table->num_cols) {}

bool MdbRowScan::NextPage() {
  table_->cur_row = 0;
  return mdb_read_next_dpg(table_) != 0;
}

bool MdbRowScan::Next() {
  if (done_)
    return false;
  MdbHandle* mdb = table_->entry->mdb;
  if (!started_) {
    started_ = true;
    mdb_rewind_table(table_);
    table_->cur_pg_num = 1;
    has_page_ = NextPage();
  }
  while (has_page_) {
    const auto rows = static_cast<unsigned>(mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset));
    if (table_->cur_row >= rows) {
      has_page_ = NextPage();
      continue;
    }
    const unsigned row = table_->cur_row++;
    int start = 0;
    size_t size = 0;
    if (mdb_find_row(mdb, static_cast<int>(row), &start, &size) != 0)
      throw DamagedJetFile(path_, "riadok tabuľky '" + std::string(table_->name) + "' leží mimo stránky");
    if (size == 0 || (start & kDeletedRow) != 0)
      continue;
    if (mdb_crack_row(table_, start & kOffsetMask, size, fields_.data()) < 0)
      throw DamagedJetFile(path_,
                           "riadok tabuľky '" + std::string(table_->name) + "' sa nedá rozložiť na polia");
    ++rows_;
    return true;
  }
  done_ = true;
  // A page that cannot be read, or that no longer belongs to the table, ends libmdb's walk over
  // the usage map early; the count in the table definition is what shows it.
  if (rows_ < table_->num_rows)
    throw DamagedJetFile(path_, "tabuľka '" + std::string(table_->name) + "' má uložených " +
                                    std::to_string(table_->num_rows) + " riadkov, prečítať sa dá " +
                                    std::to_string(rows_));
  return false;
}

}  // namespace halv::dao::jet
