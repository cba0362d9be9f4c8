#pragma once

// Building payloads for the extractor's tests: zip archives with whatever entries a test
// needs (also those that halvpack would never write), and self-extractors around them.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace halv::testing {

struct ZipItem {
  enum Kind { kFile, kFolder, kSymlink } kind = kFile;
  std::string name;
  std::string data;  // a file's contents or a link's target
};

// A zip archive of the items, in their order.
std::string Zip(const std::vector<ZipItem>& items);

// The archive with the Unix mode of the entry `name` in the central directory set to `mode`.
std::string WithUnixMode(std::string zip, const std::string& name, uint32_t mode);

// The archive with the CRC-32 of the file entry `name` changed (in the central directory and
// in the data descriptor behind its data), so that its data no longer match it.
std::string WithWrongCrc(std::string zip, const std::string& name);

// The archive with the uncompressed size of its last entry `name` declared as `size` (in its
// local and central headers, through Zip64 extra fields); its data stay as they are.
std::string WithDeclaredSize(std::string zip, const std::string& name, uint64_t size);

// The archive with the name in the local header of the entry `name` replaced by `other` (of the
// same length), the central directory still naming it `name`.
std::string WithLocalName(std::string zip, const std::string& name, const std::string& other);

// Writes an executable self-extractor: the real halvsfx, the archive, and the trailer built
// here from its documented layout ("HALVSFX1", offset and size as little-endian uint64, the
// SHA-256 of the archive).
void WriteSelfExtractor(const std::filesystem::path& out, const std::string& zip);

// Where the trailer of a self-extractor says its archive lies.
struct ArchiveRange {
  uint64_t offset = 0;
  uint64_t size = 0;
};
ArchiveRange ArchiveRangeOf(const std::string& self_extractor);

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Everything below `folder`: relative path ("/" between components, folders ending in "/")
// → contents (empty for folders; a link's target for links, which are not followed).
std::map<std::string, std::string> TreeOf(const std::filesystem::path& folder);

}  // namespace halv::testing
