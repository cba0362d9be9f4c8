#include "halvpack/pack.h"

#include <stdexcept>
#include <string>

#include "halvpack/host.h"
#include "halvpack/zip_writer.h"
#include "sfx/expansion_limit.h"
#include "sfx/sha256.h"
#include "sfx/trailer.h"

namespace halv::pack {
namespace fs = std::filesystem;

namespace {

// 1980-01-02 00:00 UTC: the oldest day a zip's DOS time holds in every time zone.
constexpr std::time_t kFolderTime = 315619200;

bool HasTrailer(const fs::path& sfx) {
  std::string tail;
  ReadPieces(sfx, [&](const char* data, std::size_t size) {
    tail.append(data, size);
    if (tail.size() > payload::kTrailerSize)
      tail.erase(0, tail.size() - payload::kTrailerSize);
  });
  return tail.size() == payload::kTrailerSize && payload::DecodeTrailer(tail).has_value();
}

}  // namespace

void WritePayload(const fs::path& sfx, const std::vector<SourceEntry>& entries, const fs::path& output) {
  if (HasTrailer(sfx))
    throw std::runtime_error("Program " + Utf8(sfx) + " už nesie archív; zadajte čistý rozbaľovač halvsfx.");
  // Absolute, so that a bare file name has a folder to put the new file beside it in.
  WriteExecutable(fs::absolute(output), [&](const Sink& out) {
    uint64_t offset = 0;
    ReadPieces(sfx, [&](const char* data, std::size_t size) {
      out(data, size);
      offset += size;
    });
    payload::Sha256 sha;
    ZipWriter zip([&](const char* data, std::size_t size) {
      out(data, size);
      sha.Update(data, size);
    });
    uint64_t unpacked = 0;
    for (const SourceEntry& entry : entries) {
      if (entry.folder) {
        zip.AddFolder(entry.name, entry.permissions, kFolderTime);
        continue;
      }
      const uint64_t read = zip.AddFile(entry.name, entry.permissions, entry.modified, entry.size,
                                        [&](const Sink& sink) { ReadPieces(entry.host, sink); });
      if (read != entry.size)
        throw std::runtime_error("Súbor " + Utf8(entry.host) + " sa zmenil počas balenia.");
      unpacked += entry.size;
    }
    zip.Finish();
    if (payload::ExceedsExpansion(unpacked, zip.Size())) {
      throw std::runtime_error("Súbory majú spolu " + std::to_string(unpacked) + " B, viac ako " +
                               std::to_string(payload::kMaxExpansion) + "-násobok archívu (" +
                               std::to_string(zip.Size()) + " B); rozbaľovač by taký balík odmietol.");
    }
    const std::string trailer = payload::EncodeTrailer({offset, zip.Size(), sha.Finish()});
    out(trailer.data(), trailer.size());
  });
}

}  // namespace halv::pack
