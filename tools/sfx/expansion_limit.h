#pragma once

// How much a payload may grow when it is unpacked: the declared sizes of all its files
// together against the size of the zip. Deflate reaches about 1000 to 1 on uniform data, so a
// payload of a few hundred kilobytes can carry gigabytes. A real one packs far less: the demo
// payload (programs, documents, template databases) packs 15 to 1 in all, its nearly empty
// template databases about 40 to 1 each. 200 leaves a wide margin above that and still keeps
// a crafted payload from writing more than 200 times its own size.

#include <cstdint>

namespace halv::payload {

inline constexpr uint64_t kMaxExpansion = 200;

// True when `unpacked` bytes of files are more than the limit allows an archive of
// `archive_size` bytes.
inline bool ExceedsExpansion(uint64_t unpacked, uint64_t archive_size) {
  return unpacked / kMaxExpansion > archive_size ||
         (unpacked / kMaxExpansion == archive_size && unpacked % kMaxExpansion != 0);
}

}  // namespace halv::payload
