#pragma once

// The extractor's own file, opened for reading at any offset, on either system.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace halv::sfx {

class ReadOnlyFile {
 public:
  // Opens `path`; `name` names it in messages. Throws SfxError(kExitDamaged) when it cannot.
  ReadOnlyFile(const std::filesystem::path& path, std::string name);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  uint64_t Size() const { return size_; }
  // Reads exactly `size` bytes at `offset`. Throws SfxError(kExitDamaged) for a failed read and
  // for a file that ends before them, since the trailer and the zip vouched for them.
  void ReadAt(void* buffer, std::size_t size, uint64_t offset) const;

 private:
  std::string name_;
  intptr_t handle_;  // a descriptor on Linux, a HANDLE on Windows
  uint64_t size_ = 0;
};

}  // namespace halv::sfx
