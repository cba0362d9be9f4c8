#pragma once

// HalvUpgr.exe /check: what a run would do to the installation, found by doing it in a
// temporary folder of its own. The installation, its databases, its settings and the upgrade
// log keep every byte.

#include <string>

#include "platform/env.h"
#include "ui/shell.h"

namespace halv::app {

struct CheckSwitch {
  bool check = false;  // "/check", letter case aside, as a word of its own
  bool json = false;   // "--json" after it
  std::string rest;    // the other words, for the switches a run reads (dir=)
};

CheckSwitch ReadCheckSwitch(const std::string& arguments);

// Finds the installation as a run does, unpacks the payload into a new temporary folder, and
// reports the manifest pass and the migration of every listed database as they would go: the
// migration runs into throwaway copies there. The report shows in the progress window's text
// box, or with `json` goes to the standard output alone. Returns 0 when the upgrade would succeed, 2 when
// not, 1 when the user cancelled the choice of the installation.
int RunCheck(platform::Env& env, ui::Shell& shell, const CheckSwitch& request);

}  // namespace halv::app
