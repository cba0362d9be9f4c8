#pragma once

// An Env whose ReplaceFile fails for chosen calls, as a rename across volumes or onto a file that
// another program holds would.

#include <functional>
#include <string>

#include "platform/env.h"
#include "platform/error.h"

namespace halv::dbupgrade::testing {

class FailingReplaceEnv : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  // Called with target and replacement; true makes the call fail.
  std::function<bool(const std::string&, const std::string&)> fails;
  int replaces = 0;

  void ReplaceFile(const std::string& target, const std::string& replacement) override {
    ++replaces;
    if (fails && fails(target, replacement))
      throw Error(kErrDeviceIo, "Súbor " + replacement + " nemožno premenovať na " + target + ".");
    EnvWrapper::ReplaceFile(target, replacement);
  }
};

}  // namespace halv::dbupgrade::testing
