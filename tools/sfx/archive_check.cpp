/*
 * Checks an archive in two passes, first its headers and then its data; VerifyData needs the list
 * that ListArchive made from the same payload.
 */
#include "sfx/archive_check.h"

#include <algorithm>
#include <limits>
#include <string>

#include "sfx/name_set.h"
#include "sfx/sfx_error.h"
#include "sfx/zip_reader.h"

namespace halv::sfx {

ArchiveContents ListArchive(const OwnPayload& payload) {
  ArchiveContents contents;
  payload::NameSet names;
  ZipReader reader(payload);
  while (const ZipEntry* header = reader.Next()) {
    Entry entry = CheckedEntry(*header);
    const std::string clash = names.Add(entry.name, entry.folder);
    if (!clash.empty())
      throw SfxError(kExitDamaged, "Archív upgradu je poškodený: " + clash + ". Nič sa nerozbalilo.");
    // Adding only what still fits pins the sum at the maximum; a wrapped sum would look small to a
    // size limit.
    const uint64_t room = std::numeric_limits<uint64_t>::max() - contents.unpacked_size;
    contents.unpacked_size += std::min(entry.size, room);
    contents.entries.push_back(std::move(entry));
  }
  return contents;
}

void VerifyData(const OwnPayload& payload, const ArchiveContents& contents) {
  ZipReader reader(payload);
  // Next runs for folders too, to keep reader and list in step; the empty sink discards the data.
  for (const Entry& entry : contents.entries) {
    if (reader.Next() == nullptr)
      throw SfxError(kExitDamaged, "Archív upgradu je poškodený: zoznam položiek sa pri čítaní zmenil.");
    if (!entry.folder)
      reader.ReadData(entry.name, entry.size, [](const void*, std::size_t, int64_t) {});
  }
}

}  // namespace halv::sfx
