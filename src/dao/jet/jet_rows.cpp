#include "dao/jet/jet_rows.h"

#include "dao/jet/jet_errors.h"
#include "dao/jet/jet_values.h"

namespace halv::dao::jet {
namespace {

MdbTablePtr ReadTable(MdbHandle* mdb, const std::string& name, const std::string& path) {
  // Forms and reports may carry a table's name; mdb_get_catalogentry_by_name would take them.
  MdbCatalogEntry* entry = nullptr;
  for (unsigned i = 0; i < mdb->num_catalog && entry == nullptr; ++i) {
    auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (e->object_type == MDB_TABLE && name == e->object_name)
      entry = e;
  }
  if (entry == nullptr)
    throw JetTableNotFound(path, name);
  // libmdb keeps the number of the page in its buffer to skip rereading it, but does not
  // update it when it swaps buffers; a table definition is always read afresh.
  mdb->cur_pg = 0;
  MdbTablePtr table(mdb_read_table(entry));
  if (!table || !mdb_read_columns(table.get()))
    throw DamagedJetFile(path, "definícia tabuľky '" + name + "' sa nedá prečítať");
  return table;
}

}  // namespace

MdbRows::MdbRows(MdbHandlePtr mdb, const std::string& entry_name, const std::string& path)
    : mdb_(std::move(mdb)),
      table_(ReadTable(mdb_.get(), entry_name, path)),
      path_(path),
      scan_(table_.get(), path) {}

bool MdbRows::Next(std::vector<Value>& row) {
  if (!scan_.Next())
    return false;
  row.clear();
  for (const MdbField& field : scan_.Fields()) {
    const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table_->columns, field.colnum));
    row.push_back(DecodeField(mdb_.get(), *col, field, path_));
  }
  return true;
}

}  // namespace halv::dao::jet
