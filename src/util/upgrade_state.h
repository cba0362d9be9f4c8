#pragma once

// The program's globals, owned by Main and passed down by reference to every step.

#include <string>
#include <vector>

#include "util/end_program.h"

namespace halv {

// One database to upgrade.
struct DbListEntry {
  std::string sFileName;   // full path of the database file
  int DbIndex = 0;         // 1 the main database "Halvora.mdb", 2 a data database "HalvDta.mdb"
  std::string sDbVer;      // the program's database version text when the entry was added
  bool bUpgrade = false;   // the database steps process the entry
  bool bNetwork = false;   // added by the network check
  bool bPrepocet = false;  // recalculation request; nothing sets it
};

struct UpgradeState {
  std::string gsComputerName;   // this computer's name; "" when unknown
  std::string gsRunMode;        // one upper-case letter per mode switch, in order
  std::string gsCmdDir;         // installation folder from the command line, with "\"; "" when none
  bool gbUpdateLinked = false;  // a Q switch: also update the linked data database
  std::string gsTargetDir;      // the installation folder, with "\"
  std::string gsSourceDir;      // the payload folder Temp\Upg; with "\" from the unpacking on
  std::vector<DbListEntry> gDbList;

  int gDbCount() const { return static_cast<int>(gDbList.size()); }

  // The code the program ends with when the user closes the window with Esc or Alt+F4 now.
  int abort_exit_code = util::kExitNotDone;
};

}  // namespace halv
