#include "support/jet_patch.h"

// glib first: mdbtools.h includes it inside its extern "C" block, where glib's C++ templates
// cannot be declared.
#include <glib.h>
#include <mdbtools.h>

#include <memory>
#include <stdexcept>

#include "support/slurp.h"

namespace halv::testing {
namespace {

struct MdbCloser {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbCloser>;

struct TableFreer {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using TablePtr = std::unique_ptr<MdbTableDef, TableFreer>;

// libmdb reads the buffer in place and keeps it while open: every handle gets its own copy.
struct OpenBuffer {
  explicit OpenBuffer(const std::string& bytes)
      : copy(bytes), mdb(mdb_open_buffer(copy.data(), copy.size(), MDB_NOFLAGS)) {
    if (!mdb)
      throw std::runtime_error("libmdb does not open the buffer");
  }
  std::string copy;
  MdbPtr mdb;
};

unsigned Uint16At(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) |
         static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// The header's code page: two bytes at 0x3C, among the bytes of page 0 that Jet masks with a
// fixed RC4 key stream. The stream does not depend on the text, so XOR-ing the stored bytes with
// old ^ new changes the plain value from old to new.
constexpr std::size_t kCodePageOffset = 0x3C;

}  // namespace

std::string WithFieldType(const std::filesystem::path& sample, std::string_view table, std::string_view field,
                          int type) {
  std::string bytes = Slurp(sample);
  OpenBuffer open(bytes);
  MdbHandle* mdb = open.mdb.get();
  if (!mdb_read_catalog(mdb, MDB_TABLE))
    throw std::runtime_error("no catalogue");
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type != MDB_TABLE || table != entry->object_name)
      continue;
    TablePtr def(mdb_read_table(entry));
    if (!def || !mdb_read_columns(def.get()))
      throw std::runtime_error("no table definition of " + std::string(table));
    for (unsigned c = 0; c < def->num_cols; ++c) {
      const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, c));
      if (field != col->name)
        continue;
      // libmdb sorts the fields by number; the page keeps them in the order they were made.
      const MdbFormatConstants& fmt = *mdb->fmt;
      const std::size_t page = entry->table_pg * static_cast<std::size_t>(fmt.pg_size);
      const std::size_t first =
          page + fmt.tab_cols_start_offset + def->num_real_idxs * fmt.tab_ridx_entry_size;
      for (unsigned k = 0; k < def->num_cols; ++k) {
        const std::size_t at = first + k * fmt.tab_col_entry_size;
        if (at + fmt.tab_col_entry_size > page + static_cast<std::size_t>(fmt.pg_size))
          throw std::runtime_error("the definition of " + std::string(table) +
                                   " goes on past its first page");
        if (Uint16At(bytes, at + fmt.col_num_offset) != static_cast<unsigned>(col->col_num))
          continue;
        if (static_cast<unsigned char>(bytes[at]) != col->col_type)
          throw std::runtime_error("the entry of " + std::string(field) + " does not hold its type");
        bytes[at] = static_cast<char>(type);
        return bytes;
      }
      throw std::runtime_error("no entry of " + std::string(field));
    }
    throw std::runtime_error("no field " + std::string(field));
  }
  throw std::runtime_error("no table " + std::string(table));
}

std::string WithCodePage(const std::filesystem::path& sample, int code_page) {
  std::string bytes = Slurp(sample);
  const unsigned old_page = OpenBuffer(bytes).mdb->f->code_page;
  const unsigned change = old_page ^ static_cast<unsigned>(code_page);
  bytes[kCodePageOffset] =
      static_cast<char>(static_cast<unsigned char>(bytes[kCodePageOffset]) ^ (change & 0xff));
  bytes[kCodePageOffset + 1] =
      static_cast<char>(static_cast<unsigned char>(bytes[kCodePageOffset + 1]) ^ (change >> 8));
  if (OpenBuffer(bytes).mdb->f->code_page != code_page)
    throw std::runtime_error("libmdb does not read code page " + std::to_string(code_page));
  return bytes;
}

}  // namespace halv::testing
