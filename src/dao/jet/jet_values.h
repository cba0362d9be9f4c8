#pragma once

// One field of a cracked row as the engine's Value.

#include <string>

#include "dao/jet/mdb_api.h"
#include "dao/value.h"

namespace halv::dao::jet {

// The value of `col` in the row that `field` was cracked from (mdb_crack_row on the handle's page
// buffer): text as UTF-8, numbers as their types, currency exact, dates as serials, memo and OLE
// read in full from their long-value pages, Null as Null. Throws DamagedJetFile when the field's
// bytes or long-value pages do not hold together.
Value DecodeField(MdbHandle* mdb, const MdbColumn& col, const MdbField& field, const std::string& path);

}  // namespace halv::dao::jet
