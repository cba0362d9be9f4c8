#pragma once

// The zip appended to the extractor's own file, found through the trailer at the very end and
// checked against the SHA-256 there before anyone reads an entry of it.

#include <cstdint>
#include <filesystem>
#include <string>

#include "sfx/read_only_file.h"

namespace halv::sfx {

class OwnPayload {
 public:
  // Opens `program` and checks it: the trailer must be there, the archive must end right
  // before it, and its hash must match. Throws SfxError(kExitDamaged) naming the problem;
  // `name` names the file in it.
  OwnPayload(const std::filesystem::path& program, const std::string& name);

  // The open file and where in it the archive lies.
  const ReadOnlyFile& File() const { return file_; }
  uint64_t Offset() const { return offset_; }
  uint64_t Size() const { return size_; }

 private:
  ReadOnlyFile file_;
  uint64_t offset_ = 0;
  uint64_t size_ = 0;
};

}  // namespace halv::sfx
