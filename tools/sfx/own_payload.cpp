/*
 * Locates the archive inside the program file and proves it intact during construction. The
 * trailer is read from the file's end, its position is compared with the file's length, and the
 * archive is hashed in chunks through ReadAt. A failure at any step throws, so a constructed
 * object has passed them all.
 */
#include "sfx/own_payload.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "sfx/sfx_error.h"
#include "sfx/sha256.h"
#include "sfx/trailer.h"

namespace halv::sfx {
namespace {

constexpr std::size_t kChunk = 1 << 20;

[[noreturn]] void Damaged(const std::string& problem) {
  throw SfxError(kExitDamaged, "Archív upgradu je poškodený: " + problem + ".");
}

}  // namespace

OwnPayload::OwnPayload(const std::filesystem::path& program, const std::string& name) : file_(program, name) {
  const uint64_t file_size = file_.Size();
  if (file_size < payload::kTrailerSize)
    Damaged("chýba záverečný záznam s archívom");
  std::string bytes(payload::kTrailerSize, '\0');
  file_.ReadAt(bytes.data(), bytes.size(), file_size - payload::kTrailerSize);
  const std::optional<payload::Trailer> trailer = payload::DecodeTrailer(bytes);
  if (!trailer)
    Damaged("chýba záverečný záznam s archívom (súbor je neúplný alebo neobsahuje archív)");
  const uint64_t archive_end = file_size - payload::kTrailerSize;
  // The size is compared first so that the subtraction cannot wrap below zero. With archive_end
  // 900 and size 300, only offset 600 is accepted.
  if (trailer->size > archive_end || trailer->offset != archive_end - trailer->size)
    Damaged("poloha archívu v záverečnom zázname nesedí s dĺžkou súboru");
  payload::Sha256 sha;
  // No larger than the archive: a small payload needs no megabyte of zeros.
  std::vector<char> buffer(static_cast<std::size_t>(std::min<uint64_t>(kChunk, trailer->size)));
  // An empty archive gives an empty buffer and skips the loop, leaving the hash of no bytes to
  // compare.
  for (uint64_t done = 0; done < trailer->size;) {
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(buffer.size(), trailer->size - done));
    file_.ReadAt(buffer.data(), n, trailer->offset + done);
    sha.Update(buffer.data(), n);
    done += n;
  }
  if (sha.Finish() != trailer->sha256)
    Damaged("kontrolný súčet SHA-256 archívu nesedí");
  offset_ = trailer->offset;
  size_ = trailer->size;
}

}  // namespace halv::sfx
