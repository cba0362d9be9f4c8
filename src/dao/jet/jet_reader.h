#pragma once

// Reads a genuine Jet 3, Jet 4 or ACE file through libmdb: its user tables with their fields and
// indexes, its relations, and the rows of each table. The file is opened for reading only and
// never written. Used from one thread.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dao/jet/jet_format.h"
#include "dao/jet/jet_schema.h"
#include "dao/value.h"

namespace halv::dao::jet {

// The rows of one table, one Value per field in the order of JetTable::fields.
class JetRows {
 public:
  virtual ~JetRows() = default;
  // Fills `row` with the next row's values; false after the last row. Throws DamagedJetFile when
  // a page or value does not hold together, so a damaged table never ends early in silence.
  virtual bool Next(std::vector<Value>& row) = 0;
};

class JetReader {
 public:
  // Opens `path` (a host path, also the name the errors show). Throws FileNotFound, NotDatabase
  // for a file that is no Jet or ACE file, DamagedJetFile for one that does not hold together,
  // UnsupportedJetField for a field of a type the reader does not decode.
  static std::unique_ptr<JetReader> Open(const std::string& path);

  virtual ~JetReader() = default;
  JetReader(const JetReader&) = delete;
  JetReader& operator=(const JetReader&) = delete;

  virtual JetFormat Format() const = 0;
  // The Windows language id of the file's sort order, as its header names it (0x0409 for the
  // general order).
  virtual int Language() const = 0;
  // The user tables (no MSys* or other system table), in catalogue order.
  virtual const std::vector<JetTable>& Tables() const = 0;
  // The relations of MSysRelationships; none when the file has no such table.
  virtual const std::vector<JetRelation>& Relations() const = 0;
  // The rows of the user table `table` (its exact name). Each cursor reads through its own
  // handle, so several may be open at once. Throws JetTableNotFound.
  virtual std::unique_ptr<JetRows> OpenRows(std::string_view table) const = 0;

 protected:
  JetReader() = default;
};

}  // namespace halv::dao::jet
