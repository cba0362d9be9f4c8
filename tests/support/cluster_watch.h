#pragma once

// A guard process for a throwaway PostgreSQL cluster. pg_ctl detaches the server from the test
// binary (its own session, its parent init), so nothing ends the server when the binary dies
// without running its destructors: a crash, abort(), SIGKILL, or a ctest timeout, which kills
// the binary's process tree. The guard also lives outside that tree and session; it waits on a
// socket whose only peer is the binary, and when that closes without a word from the binary
// it stops the server at once and deletes the cluster's folder.

#include <filesystem>

#include "support/child_process.h"

namespace halv::testing {

class ClusterWatch {
 public:
  // Watches the cluster in `data` (stopped as `server` with `pg_ctl`) and the folder `folder`
  // around it. Throws std::runtime_error when the guard cannot be started.
  ClusterWatch(const Account& server, const std::filesystem::path& pg_ctl, const std::filesystem::path& data,
               const std::filesystem::path& folder);
  // Tells the guard that the cluster is gone already; it leaves without acting.
  ~ClusterWatch();
  ClusterWatch(const ClusterWatch&) = delete;
  ClusterWatch& operator=(const ClusterWatch&) = delete;

 private:
  int writer_ = -1;
};

}  // namespace halv::testing
