/*
 * Builds zip archives in memory with libarchive, changes chosen header bytes in finished ones, and
 * wraps them into self-extractors. The string from Zip can go through several With functions,
 * which take it by value and return a changed copy, and then to WriteSelfExtractor, which hashes
 * the bytes it is given, so the digest matches even a damaged archive. The With functions find an
 * entry by name in the central directory and reach its local header through the offset stored
 * there.
 */
#include "tools/payload_fixture.h"

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace halv::testing {
namespace fs = std::filesystem;

namespace {

la_ssize_t AppendToString(archive*, void* data, const void* buffer, std::size_t length) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), length);
  return static_cast<la_ssize_t>(length);
}

void PutUint64(std::string& out, uint64_t value) {
  for (int i = 0; i < 8; ++i)
    out.push_back(static_cast<char>(value >> (8 * i)));
}

// The cast to unsigned char keeps a byte such as 0xFF from being sign-extended over the bits above
// it.
uint64_t GetUint64(const std::string& bytes, std::size_t at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

uint32_t GetUint16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) |
         (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

uint32_t GetUint32(const std::string& bytes, std::size_t at) {
  return GetUint16(bytes, at) | (GetUint16(bytes, at + 2) << 16);
}

// Overwrites in place; bits beyond width bytes are dropped, and width must not exceed 4, the size
// of value.
void PutUintAt(std::string& bytes, std::size_t at, uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where the central directory header of the entry `name` starts. Headers: signature PK\1\2,
// CRC-32 at 16, uncompressed size at 24, name, extra and comment lengths at 28, 30 and 32,
// local header offset at 42, name at 46.
std::size_t CentralHeaderOf(const std::string& zip, const std::string& name) {
  // The signature can also turn up inside packed data, so a hit counts only with the full name 46
  // bytes on. With duplicate names the first header wins.
  for (std::size_t at = zip.find("PK\1\2"); at != std::string::npos; at = zip.find("PK\1\2", at + 4)) {
    const uint32_t name_length = GetUint16(zip, at + 28);
    if (name_length == name.size() && zip.compare(at + 46, name_length, name) == 0)
      return at;
  }
  throw std::runtime_error("no central directory entry " + name);
}

}  // namespace

std::string Zip(const std::vector<ZipItem>& items) {
  std::string zip;
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  // Without this the last block would be filled up with zeros behind the end record.
  archive_write_set_bytes_in_last_block(a, 1);
  if (archive_write_open2(a, &zip, nullptr, &AppendToString, nullptr, nullptr) != ARCHIVE_OK)
    throw std::runtime_error("cannot open the zip writer");
  for (const ZipItem& item : items) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, item.name.c_str());
    archive_entry_set_mtime(e, 1700000000, 0);
    if (item.kind == ZipItem::kFolder) {
      archive_entry_set_filetype(e, AE_IFDIR);
      archive_entry_set_perm(e, 0755);
    } else if (item.kind == ZipItem::kSymlink) {
      archive_entry_set_filetype(e, AE_IFLNK);
      archive_entry_set_perm(e, 0777);
      archive_entry_set_symlink_utf8(e, item.data.c_str());
    } else {
      archive_entry_set_filetype(e, AE_IFREG);
      archive_entry_set_perm(e, 0644);
      archive_entry_set_size(e, static_cast<la_int64_t>(item.data.size()));
    }
    if (archive_write_header(a, e) != ARCHIVE_OK)
      throw std::runtime_error(std::string("cannot add ") + item.name + ": " + archive_error_string(a));
    if (item.kind == ZipItem::kFile)
      archive_write_data(a, item.data.data(), item.data.size());
    archive_entry_free(e);
  }
  // Closing writes the central directory through the callback, so the string is complete only from
  // here on.
  archive_write_close(a);
  archive_write_free(a);
  return zip;
}

// Replaces both bytes, so mode must carry the file type bits as well: 0104755 is 0x89ED and is
// stored as ED 89.
std::string WithUnixMode(std::string zip, const std::string& name, uint32_t mode) {
  // External attributes at 38, the Unix mode in their upper half.
  PutUintAt(zip, CentralHeaderOf(zip, name) + 40, mode, 2);
  return zip;
}

std::string WithWrongCrc(std::string zip, const std::string& name) {
  const std::size_t central = CentralHeaderOf(zip, name);
  // XOR with a nonzero constant is sure to change the byte, and using the same one in both places
  // keeps the two copies of the CRC equal to each other.
  zip[central + 16] = static_cast<char>(zip[central + 16] ^ 0x5A);
  // The data descriptor (PK\7\8, CRC-32 at 4) follows the entry's data, before the next
  // local header.
  const std::size_t local = GetUint32(zip, central + 42);
  const std::size_t descriptor = zip.find("PK\7\x08", local);
  if (descriptor == std::string::npos || descriptor > zip.find("PK\1\2"))
    throw std::runtime_error("no data descriptor for " + name);
  zip[descriptor + 4] = static_cast<char>(zip[descriptor + 4] ^ 0x5A);
  return zip;
}

// Works for the last entry only: the 12 inserted bytes would move later local headers, whose
// offsets in the central directory are not adjusted.
std::string WithDeclaredSize(std::string zip, const std::string& name, uint64_t size) {
  // A size of 0xFFFFFFFF says that the Zip64 extra field (id 1) holds it.
  std::string extra("\x01\x00\x08\x00", 4);
  PutUint64(extra, size);
  const auto grow = static_cast<uint32_t>(extra.size());
  // The central header first: the local one lies before it and moves it when it grows.
  const std::size_t central = CentralHeaderOf(zip, name);
  const std::size_t local = GetUint32(zip, central + 42);
  const uint32_t central_extra = GetUint16(zip, central + 30);
  PutUintAt(zip, central + 24, 0xFFFFFFFF, 4);
  zip.insert(central + 46 + GetUint16(zip, central + 28) + central_extra, extra);
  PutUintAt(zip, central + 30, central_extra + grow, 2);
  // Local headers: uncompressed size at 22, name and extra lengths at 26 and 28, name at 30.
  const uint32_t local_extra = GetUint16(zip, local + 28);
  PutUintAt(zip, local + 22, 0xFFFFFFFF, 4);
  zip.insert(local + 30 + GetUint16(zip, local + 26) + local_extra, extra);
  PutUintAt(zip, local + 28, local_extra + grow, 2);
  // The end record (PK\5\6): the central directory's size at 12, its offset at 16.
  const std::size_t end = zip.rfind("PK\5\6");
  if (end == std::string::npos)
    throw std::runtime_error("no end of central directory");
  // The central header's 12 new bytes enlarge the directory, and the local header's 12 push its
  // start back by as much.
  PutUintAt(zip, end + 12, GetUint32(zip, end + 12) + grow, 4);
  PutUintAt(zip, end + 16, GetUint32(zip, end + 16) + grow, 4);
  return zip;
}

std::string WithLocalName(std::string zip, const std::string& name, const std::string& other) {
  // Equal lengths mean that nothing moves, so the stored name length and the offsets stay valid.
  if (other.size() != name.size())
    throw std::runtime_error("the local name must be as long as " + name);
  const std::size_t local = GetUint32(zip, CentralHeaderOf(zip, name) + 42);
  zip.replace(local + 30, other.size(), other);
  return zip;
}

void WriteSelfExtractor(const fs::path& out, const std::string& zip) {
  std::string bytes = ReadBytes(HALV_HALVSFX);
  // The archive starts where the program ends: with a program of 1000 bytes and an archive of 200,
  // the offset is 1000, the trailer starts at 1200 and the file ends at 1256.
  const uint64_t offset = bytes.size();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(zip.data(), zip.size(), digest, &length, EVP_sha256(), nullptr);
  bytes += zip;
  bytes += "HALVSFX1";
  PutUint64(bytes, offset);
  PutUint64(bytes, zip.size());
  bytes.append(reinterpret_cast<const char*>(digest), length);
  WriteBytes(out, bytes);
  fs::permissions(out, fs::perms::owner_all);
}

ArchiveRange ArchiveRangeOf(const std::string& self_extractor) {
  // The trailer is 8 bytes of marker, two numbers of 8 and a digest of 32, 56 in all.
  const std::size_t trailer = self_extractor.size() - 56;
  if (self_extractor.compare(trailer, 8, "HALVSFX1") != 0)
    throw std::runtime_error("no trailer");
  return {GetUint64(self_extractor, trailer + 8), GetUint64(self_extractor, trailer + 16)};
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // run.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::map<std::string, std::string> TreeOf(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(folder).generic_string();
    // Links come first because is_directory follows them and would list a link to a folder as a
    // folder.
    if (it->is_symlink())
      tree[name] = fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      tree[name + "/"] = "";
    else
      tree[name] = ReadBytes(it->path());
  }
  return tree;
}

}  // namespace halv::testing
