#pragma once

// The fixed record at the very end of HalvXUpg.exe that finds the appended zip and vouches for
// it: the magic "HALVSFX1", the archive's offset and size in the file (each an unsigned 64-bit
// little-endian number) and the SHA-256 of exactly those bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halv::payload {

inline constexpr std::string_view kTrailerMagic = "HALVSFX1";
inline constexpr std::size_t kTrailerSize = 8 + 8 + 8 + 32;

using Digest = std::array<unsigned char, 32>;

struct Trailer {
  uint64_t offset = 0;
  uint64_t size = 0;
  Digest sha256{};
};

// The kTrailerSize bytes of the trailer.
std::string EncodeTrailer(const Trailer& trailer);
// The trailer held in `bytes` (kTrailerSize of them), or nullopt when they are no trailer.
std::optional<Trailer> DecodeTrailer(std::string_view bytes);

}  // namespace halv::payload
