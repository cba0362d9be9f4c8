/*
 * Loads the structure of a Jet or ACE file at construction and serves it from memory afterwards.
 * One pass over libmdb's catalogue describes each user table and notes the entry of
 * MSysRelationships; the relations are then collected from that table's rows. Rows of user tables
 * are not kept: OpenRows hands out a cursor on a cloned handle, so several can be read
 * independently.
 */
#include "dao/jet/jet_reader.h"

#include <algorithm>
#include <map>

#include "dao/jet/jet_columns.h"
#include "dao/jet/jet_errors.h"
#include "dao/jet/jet_rows.h"
#include "dao/jet/mdb_handle.h"

namespace halv::dao::jet {
namespace {

// libmdb's index type of the hidden index behind a relation's foreign side; DAO does not list
// those among a table's indexes, nor does mdb-schema.
constexpr int kForeignKeyIndex = 2;
constexpr int kPrimaryKeyIndex = 1;

// Any version libmdb reports other than Jet 3 and Jet 4 counts as ACE.
JetFormat FormatOf(const MdbHandle* mdb) {
  switch (mdb->f->jet_version) {
    case MDB_VER_JET3:
      return JetFormat::kJet3;
    case MDB_VER_JET4:
      return JetFormat::kJet4;
    default:
      return JetFormat::kAce;
  }
}

std::vector<JetIndex> Indexes(MdbTableDef* table) {
  std::vector<JetIndex> out;
  // libmdb 1.0 answers null even when it has read them; the table's own array tells.
  mdb_read_indices(table);
  if (table->indices == nullptr)
    return out;
  for (unsigned i = 0; i < table->num_idxs; ++i) {
    const auto* idx = static_cast<const MdbIndex*>(g_ptr_array_index(table->indices, i));
    if (idx->index_type == kForeignKeyIndex)
      continue;
    JetIndex index;
    index.name = idx->name;
    index.primary = idx->index_type == kPrimaryKeyIndex;
    index.unique = index.primary || (idx->flags & MDB_IDX_UNIQUE) != 0;
    for (unsigned k = 0; k < idx->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
      const int col_num = idx->key_col_num[k];
      // Key column numbers start at 1: number 3 is element 2 of the columns array. A number
      // outside the table is skipped, and the index keeps its other fields.
      if (col_num < 1 || col_num > static_cast<int>(table->num_cols))
        continue;
      const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, col_num - 1));
      index.fields.push_back({col->name, idx->key_col_order[k] == MDB_DESC});
    }
    out.push_back(std::move(index));
  }
  return out;
}

class MdbReader : public JetReader {
 public:
  explicit MdbReader(const std::string& path) : path_(path), mdb_(OpenReadOnly(path)) {
    for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
      if (entry->object_type == MDB_TABLE && std::string_view(entry->object_name) == "MSysRelationships")
        relations_entry_ = entry;
      if (mdb_is_user_table(entry))
        tables_.push_back(Describe(entry));
    }
    if (relations_entry_ != nullptr)
      ReadRelations();
  }

  JetFormat Format() const override { return FormatOf(mdb_.get()); }
  int Language() const override { return mdb_->f->lang_id; }
  const std::vector<JetTable>& Tables() const override { return tables_; }
  const std::vector<JetRelation>& Relations() const override { return relations_; }

  std::unique_ptr<JetRows> OpenRows(std::string_view table) const override {
    const bool known =
        std::any_of(tables_.begin(), tables_.end(), [&](const JetTable& t) { return t.name == table; });
    if (!known)
      throw JetTableNotFound(path_, table);
    return Rows(std::string(table));
  }

 private:
  // Opens a cursor without checking the name against `tables_`, which is how ReadRelations gets at
  // MSysRelationships; outside callers go through OpenRows, which takes user tables only.
  std::unique_ptr<JetRows> Rows(const std::string& table) const {
    return std::make_unique<MdbRows>(CloneHandle(mdb_.get()), table, path_);
  }

  JetTable Describe(MdbCatalogEntry* entry) const {
    JetTable out;
    out.name = entry->object_name;
    // libmdb keeps the number of the page in its buffer to skip rereading it, but does not
    // update it when it swaps buffers; a table definition is always read afresh.
    mdb_->cur_pg = 0;
    MdbTablePtr table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()))
      throw DamagedJetFile(path_, "definícia tabuľky '" + out.name + "' sa nedá prečítať");
    for (unsigned i = 0; i < table->num_cols; ++i) {
      const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
      out.fields.push_back(DescribeColumn(path_, out.name, *col));
    }
    out.indexes = Indexes(table.get());
    return out;
  }

  // Each row of MSysRelationships describes one pair of fields, so a relation over two fields
  // takes two rows with the same szRelationship. The rows are grouped by that name, then the pairs
  // are put in icolumn order.
  void ReadRelations() {
    auto rows = Rows("MSysRelationships");
    // The columns by name: their order is not the same in every version.
    mdb_->cur_pg = 0;
    MdbTablePtr table(mdb_read_table(relations_entry_));
    std::map<std::string, std::size_t> column;
    if (table && mdb_read_columns(table.get())) {
      for (unsigned i = 0; i < table->num_cols; ++i)
        column[static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i))->name] = i;
    }
    // Has to come before the first row is read: the lookups below use operator[], which would turn
    // a missing name into position 0 and read the wrong column. A definition that cannot be read
    // leaves the map empty and fails here too.
    for (const char* name : {"grbit", "icolumn", "szColumn", "szObject", "szReferencedColumn",
                             "szReferencedObject", "szRelationship"}) {
      if (column.count(name) == 0)
        throw DamagedJetFile(path_, "tabuľka 'MSysRelationships' nemá stĺpec '" + std::string(name) + "'");
    }
    // A Null or a value of another kind reads as an empty string here and as 0 in `number`.
    auto text = [&](const std::vector<Value>& row, const char* name) {
      const Value& v = row[column[name]];
      return v.GetKind() == Value::Kind::kText ? v.AsText() : std::string();
    };
    auto number = [&](const std::vector<Value>& row, const char* name) {
      const Value& v = row[column[name]];
      return v.GetKind() == Value::Kind::kLong ? v.AsLong() : 0;
    };
    std::map<std::string, std::vector<std::pair<int32_t, std::pair<std::string, std::string>>>> fields;
    std::vector<Value> row;
    while (rows->Next(row)) {
      const std::string name = text(row, "szRelationship");
      auto found = std::find_if(relations_.begin(), relations_.end(),
                                [&](const JetRelation& r) { return r.name == name; });
      // The first row of a name sets the two tables and the attributes; later rows add only their
      // field pair.
      if (found == relations_.end()) {
        relations_.push_back(
            {name, text(row, "szReferencedObject"), text(row, "szObject"), {}, number(row, "grbit")});
      }
      fields[name].push_back(
          {number(row, "icolumn"), {text(row, "szReferencedColumn"), text(row, "szColumn")}});
    }
    for (JetRelation& relation : relations_) {
      auto& list = fields[relation.name];
      // Pairs found with icolumn 1 and then 0 are reordered to 0 and then 1; the position itself
      // is not kept in the relation.
      std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (auto& f : list)
        relation.fields.push_back(std::move(f.second));
    }
  }

  std::string path_;
  MdbHandlePtr mdb_;
  // Points into the catalogue of `mdb_`, so it is valid only while that handle lives.
  MdbCatalogEntry* relations_entry_ = nullptr;
  std::vector<JetTable> tables_;
  std::vector<JetRelation> relations_;
};

}  // namespace

// The constructor reads the full structure, so its errors surface here and not in a later call to
// Tables or Relations.
std::unique_ptr<JetReader> JetReader::Open(const std::string& path) {
  return std::make_unique<MdbReader>(path);
}

}  // namespace halv::dao::jet
