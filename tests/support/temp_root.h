#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/env.h"

namespace halv::testing {

// A fresh, empty Windows namespace in a temporary folder: `<root>/drive_c` is C:, and the real
// Env works on it. Removed again (read-only bits included) when the object dies.
class TempRoot {
 public:
  TempRoot();
  ~TempRoot();
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // The host path of drive C.
  std::filesystem::path DriveC() const { return root_ / "drive_c"; }
  platform::Env& Env() { return *env_; }

  // Writes a host file below the root, creating its folders ("drive_c/KORVEN/x.ini").
  std::filesystem::path Put(const std::string& relative, const std::string& bytes);
  // The bytes of a host file below the root.
  std::string Get(const std::string& relative) const;

 private:
  std::filesystem::path root_;
  std::unique_ptr<platform::Env> env_;
};

}  // namespace halv::testing
