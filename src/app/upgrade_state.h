#pragma once

// The program's globals, owned by Main and passed down by reference.

#include <string>

#include "util/end_program.h"

namespace halv::app {

struct UpgradeState {
  std::string gsComputerName;   // this computer's name; "" when unknown
  std::string gsRunMode;        // one upper-case letter per mode switch, in order
  std::string gsCmdDir;         // installation folder from the command line, with "\"; "" when none
  bool gbUpdateLinked = false;  // a Q switch: also update the linked data database

  // The code the program ends with when the user closes the window with Esc or Alt+F4 now.
  int abort_exit_code = util::kExitNotDone;
};

}  // namespace halv::app
