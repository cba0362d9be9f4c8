#pragma once

#include <stdexcept>
#include <string>

namespace halv::sfx {

// The extractor's exit codes, one per kind of failure, so a caller can tell them apart.
enum ExitCode : int {
  kExitOk = 0,
  kExitBadArguments = 1,
  kExitDamaged = 2,      // the archive, its trailer, its hash or an entry is missing or wrong
  kExitUnsafeEntry = 3,  // an entry would land outside the target folder (a link on its way)
  kExitCannotWrite = 4,  // the target folder or a file in it cannot be written, or has no room
};

// A failure that ends the extractor: the exit code and the Slovak message for stderr.
class SfxError : public std::runtime_error {
 public:
  SfxError(ExitCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  ExitCode Code() const { return code_; }

 private:
  ExitCode code_;
};

}  // namespace halv::sfx
