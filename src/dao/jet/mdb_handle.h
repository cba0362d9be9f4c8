#pragma once

// Owning libmdb handles, opened only for reading, with their text converted to UTF-8 whatever the
// environment says. Internal to dao/jet: nothing outside it sees a libmdb type.

#include <memory>
#include <string>

#include "dao/jet/mdb_api.h"

namespace halv::dao::jet {

struct MdbCloser {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
using MdbHandlePtr = std::unique_ptr<MdbHandle, MdbCloser>;

struct MdbTableFreer {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using MdbTablePtr = std::unique_ptr<MdbTableDef, MdbTableFreer>;

// Opens `path` read-only (MDB_NOFLAGS: libmdb opens the stream "r", never "r+") after checking
// what libmdb itself does not: the header names a genuine format and the file holds whole pages.
// Reads the catalogue. Throws NotDatabase for a file that is no Jet or ACE file, DamagedJetFile
// for one whose header, size or catalogue does not hold together.
MdbHandlePtr OpenReadOnly(const std::string& path);

// A second handle on the same open file, with its own page buffers, so that two tables can be
// read at the same time. The catalogue is shared by value, without its properties.
MdbHandlePtr CloneHandle(MdbHandle* mdb);

}  // namespace halv::dao::jet
