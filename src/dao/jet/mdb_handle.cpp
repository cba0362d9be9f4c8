#include "dao/jet/mdb_handle.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "dao/errors.h"
#include "dao/jet/jet_errors.h"
#include "dao/jet/jet_format.h"
#include "dao/jet/mdb_row_scan.h"

namespace halv::dao::jet {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1));

// libmdb converts text to the charset of $MDBICONV and Jet 3 text from $MDB_JET3_CHARSET or the
// header's code page, CP1252 when it does not know that one. The engine needs UTF-8 from the
// file's own code page whatever the environment holds, and a Jet 3 file without a code page is
// taken as CP1250, the code page of the Slovak data this program upgrades. Jet 4 and ACE text is
// read as UTF-16 rather than libmdb's UCS-2, so that characters outside the BMP survive.
void UseUtf8Text(MdbHandle* mdb) {
  iconv_t in = kNoConverter;
  if (!IS_JET3(mdb)) {
    in = iconv_open("UTF-8", "UTF-16LE");
  } else {
    if (mdb->f->code_page != 0)
      in = iconv_open("UTF-8", ("CP" + std::to_string(mdb->f->code_page)).c_str());
    if (in == kNoConverter)
      in = iconv_open("UTF-8", "CP1250");
  }
  mdb_iconv_close(mdb);
  mdb->iconv_in = in;
  mdb->iconv_out = kNoConverter;  // nothing is ever written
}

std::string Header(const std::string& path, std::uintmax_t& size) {
  std::error_code ec;
  size = std::filesystem::file_size(path, ec);
  if (ec)
    throw FileNotFound(path);
  std::ifstream in(path, std::ios::binary);
  std::string header(kJetHeaderSize, '\0');
  in.read(header.data(), static_cast<std::streamsize>(header.size()));
  header.resize(static_cast<std::size_t>(in.gcount()));
  return header;
}

// MSysObjects is read in full and its rows counted against its table definition: libmdb's
// catalogue leaves out, without a word, the objects on a page it cannot read.
void CheckCatalogue(MdbHandle* mdb, const std::string& path) {
  MdbCatalogEntry msysobjects{};
  msysobjects.mdb = mdb;
  msysobjects.object_type = MDB_TABLE;
  msysobjects.table_pg = 2;
  snprintf(msysobjects.object_name, sizeof msysobjects.object_name, "%s", "MSysObjects");
  MdbTablePtr table(mdb_read_table(&msysobjects));
  if (!table || !mdb_read_columns(table.get()))
    throw DamagedJetFile(path, "katalóg objektov sa nedá prečítať");
  MdbRowScan scan(table.get(), path);
  while (scan.Next()) {
  }
}

}  // namespace

MdbHandlePtr OpenReadOnly(const std::string& path) {
  std::uintmax_t size = 0;
  const JetFormat format = DetectJetFormat(Header(path, size));
  if (format == JetFormat::kNotJet)
    throw NotDatabase(path);
  const std::size_t page = JetPageSize(format);
  if (size % page != 0 || size / page < 3)
    throw DamagedJetFile(path, "dĺžka súboru nie je celý počet stránok");
  MdbHandlePtr mdb(mdb_open(path.c_str(), MDB_NOFLAGS));
  if (!mdb)
    throw DamagedJetFile(path, "hlavička sa nedá prečítať");
  UseUtf8Text(mdb.get());
  CheckCatalogue(mdb.get(), path);
  if (!mdb_read_catalog(mdb.get(), MDB_ANY) || mdb->num_catalog == 0)
    throw DamagedJetFile(path, "katalóg objektov sa nedá prečítať");
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    const auto* entry = static_cast<const MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type == MDB_TABLE && entry->table_pg >= size / page)
      throw DamagedJetFile(path, "tabuľka '" + std::string(entry->object_name) + "' leží mimo súboru");
  }
  return mdb;
}

MdbHandlePtr CloneHandle(MdbHandle* mdb) {
  MdbHandlePtr clone(mdb_clone_handle(mdb));
  UseUtf8Text(clone.get());
  return clone;
}

}  // namespace halv::dao::jet
