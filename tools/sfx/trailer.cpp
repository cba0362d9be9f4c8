/*
 * Turns a Trailer into its fixed 56 bytes and back: magic at 0, offset at 8, size at 16 and digest
 * at 24. Decoding checks only the length and the magic; whether offset and size fit the file is
 * left to the caller.
 */
#include "sfx/trailer.h"

#include <algorithm>

namespace halv::payload {
namespace {

void PutUint64(std::string& out, uint64_t value) {
  for (int i = 0; i < 8; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t GetUint64(std::string_view bytes) {
  uint64_t value = 0;
  // Starts from the last byte, the highest one: 02 01 followed by six zeros gives 0x0102. The cast
  // keeps a byte such as 0xFF from being sign-extended.
  for (int i = 7; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  return value;
}

}  // namespace

std::string EncodeTrailer(const Trailer& trailer) {
  std::string out(kTrailerMagic);
  PutUint64(out, trailer.offset);
  PutUint64(out, trailer.size);
  out.append(trailer.sha256.begin(), trailer.sha256.end());
  return out;
}

std::optional<Trailer> DecodeTrailer(std::string_view bytes) {
  if (bytes.size() != kTrailerSize || bytes.substr(0, kTrailerMagic.size()) != kTrailerMagic)
    return std::nullopt;
  Trailer trailer;
  trailer.offset = GetUint64(bytes.substr(8, 8));
  trailer.size = GetUint64(bytes.substr(16, 8));
  const std::string_view digest = bytes.substr(24);
  std::transform(digest.begin(), digest.end(), trailer.sha256.begin(),
                 [](char c) { return static_cast<unsigned char>(c); });
  return trailer;
}

}  // namespace halv::payload
