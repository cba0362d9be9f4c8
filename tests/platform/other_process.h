#pragma once

// Another program that keeps a file open or takes a lock file, for the tests of what one
// program's hold means to another: a forked process on Linux, the test child on Windows.

#include <filesystem>
#include <memory>
#include <string>

namespace halv::testing {

class OtherProcess {
 public:
  // Opens the host file `host` as an office program keeps a database open: reading and writing
  // shared, deleting not. Returns once it has the file open.
  static std::unique_ptr<OtherProcess> Holding(const std::filesystem::path& host);
  // Asks an Env of its own, on the namespace at the host folder `root`, for the lock file `path`.
  // Returns once it has its answer, which Locked() gives.
  static std::unique_ptr<OtherProcess> TakingLock(const std::filesystem::path& root, const std::string& path);

  // Lets it end, if it has not, and waits for it.
  virtual ~OtherProcess() = default;
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  virtual bool Locked() const = 0;
  // Lets it end on its own, closing what it holds, and waits for it.
  virtual void End() = 0;
  // Ends it at once, as a crash or the task manager would, and waits until it is gone.
  virtual void Kill() = 0;

 protected:
  OtherProcess() = default;
};

}  // namespace halv::testing
