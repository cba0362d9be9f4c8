#include <string>

#include "dao/errors.h"
#include "dao/jet/jet_reader.h"

// The Windows build has no libmdb to read genuine Jet and ACE files with: such a file is refused
// when it is opened, by its name, and never read in part.
namespace halv::dao::jet {

std::unique_ptr<JetReader> JetReader::Open(const std::string& path) {
  throw Error(kJetNotSupported, "Súbor Jet '" + path + "' nie je v tejto verzii podporovaný.");
}

}  // namespace halv::dao::jet
