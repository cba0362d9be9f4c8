#include "halvpack/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

#include "sfx/zip_format.h"

namespace halv::pack {
namespace {

using namespace payload::zip;

constexpr uint16_t kMadeBy = kMadeOnUnix << 8 | 20;
constexpr uint16_t kVersion = 20;       // deflate, folders
constexpr uint16_t kVersionZip64 = 45;  // Zip64 fields
constexpr uint64_t kMax16 = 0xFFFF;
constexpr uint64_t kMax32 = 0xFFFFFFFF;
// A file this large gets 64-bit sizes in its local header and data descriptor from the start,
// since they are written before its compressed size is known; deflate grows incompressible data
// by far less than the margin up to 4 GiB.
constexpr uint64_t kZip64FileSize = 0xF0000000;
constexpr std::size_t kChunk = 1 << 16;

void Put16(std::string& out, uint64_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, uint64_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, (value >> 16) & 0xFFFF);
}

void Put64(std::string& out, uint64_t value) {
  Put32(out, value & kMax32);
  Put32(out, value >> 32);
}

// The DOS date (upper half) and time (lower half) of `time` in local time, to two seconds,
// held to the years the fields can hold (1980 to 2107).
uint32_t DosTime(std::time_t time) {
  const std::tm local = ToLocalTime(time);
  if (local.tm_year < 80)
    return (1 << 5 | 1) << 16;
  if (local.tm_year > 207)
    return static_cast<uint32_t>(127 << 9 | 12 << 5 | 31) << 16 | (23 << 11 | 59 << 5 | 29);
  const auto date =
      static_cast<uint32_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  const auto clock = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | clock;
}

// The extended timestamp (the modification time, as 32 bits) and the Unix owner and group (0,
// 4 bytes each), the same in local and central headers.
std::string UnixFields(std::time_t modified) {
  std::string extra;
  Put16(extra, kExtraTimestamp);
  Put16(extra, 5);
  extra.push_back(1);
  Put32(extra, static_cast<uint32_t>(modified));
  Put16(extra, 0x7875);
  Put16(extra, 11);
  extra.append("\x01\x04\0\0\0\0\x04\0\0\0\0", 11);
  return extra;
}

bool IsAscii(const std::string& name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  }
  return true;
}

// Raw deflate of one file's data, through fixed buffers.
class Deflater {
 public:
  Deflater() {
    if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::bad_alloc();
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Compresses `size` bytes (the last ones when `finish`) and hands the output to `out`.
  void Run(const char* data, std::size_t size, bool finish, const Sink& out) {
    // zlib's input is not const, though it only reads it.
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream_.avail_in = static_cast<uInt>(size);
    int rc = Z_OK;
    do {
      stream_.next_out = buffer_.get();
      stream_.avail_out = kChunk;
      rc = deflate(&stream_, finish ? Z_FINISH : Z_NO_FLUSH);
      if (rc == Z_STREAM_ERROR)
        throw std::runtime_error("Archív sa nedá zapísať: chyba kompresie.");
      if (stream_.avail_out < kChunk)
        out(reinterpret_cast<const char*>(buffer_.get()), kChunk - stream_.avail_out);
    } while (stream_.avail_out == 0 || (finish && rc != Z_STREAM_END));
  }

 private:
  z_stream stream_{};
  std::unique_ptr<Bytef[]> buffer_{new Bytef[kChunk]};
};

}  // namespace

ZipWriter::ZipWriter(Sink out) : out_(std::move(out)) {}

void ZipWriter::Put(const std::string& bytes) {
  out_(bytes.data(), bytes.size());
  size_ += bytes.size();
}

void ZipWriter::PutLocalHeader(const Written& entry) {
  const uint32_t dos = DosTime(entry.modified);
  std::string header;
  Put32(header, kLocalHeader);
  Put16(header, entry.zip64 ? kVersionZip64 : kVersion);
  Put16(header, entry.flags);
  Put16(header, entry.method);
  Put16(header, dos & 0xFFFF);
  Put16(header, dos >> 16);
  // The CRC and the compressed size follow the data; the size is known already.
  Put32(header, 0);
  Put32(header, entry.zip64 ? kMax32 : 0);
  Put32(header, entry.zip64 ? kMax32 : entry.size);
  std::string extra = UnixFields(entry.modified);
  if (entry.zip64) {
    Put16(extra, kExtraZip64);
    Put16(extra, 16);
    Put64(extra, entry.size);
    Put64(extra, 0);
  }
  Put16(header, entry.name.size());
  Put16(header, extra.size());
  Put(header + entry.name + extra);
}

void ZipWriter::AddFolder(const std::string& name, uint32_t permissions, std::time_t modified) {
  Written entry;
  entry.name = name;
  entry.mode = kDirectory | permissions;
  entry.modified = modified;
  entry.method = kStored;
  entry.flags = IsAscii(name) ? 0 : kUtf8Name;
  entry.local_header = size_;
  PutLocalHeader(entry);
  entries_.push_back(std::move(entry));
}

uint64_t ZipWriter::AddFile(const std::string& name, uint32_t permissions, std::time_t modified,
                            uint64_t size, const std::function<void(const Sink&)>& contents) {
  Written entry;
  entry.name = name;
  entry.mode = kRegular | permissions;
  entry.modified = modified;
  entry.method = kDeflated;
  entry.flags = kSizesFollowData | (IsAscii(name) ? 0 : kUtf8Name);
  entry.size = size;
  entry.local_header = size_;
  entry.zip64 = size >= kZip64FileSize;
  PutLocalHeader(entry);

  Deflater deflater;
  uLong crc = crc32(0, nullptr, 0);
  uint64_t read = 0;
  const uint64_t data_start = size_;
  const Sink packed = [&](const char* data, std::size_t length) {
    out_(data, length);
    size_ += length;
  };
  contents([&](const char* data, std::size_t length) {
    // crc32 and deflate take at most 4 GiB at a time.
    while (length > 0) {
      const std::size_t piece = std::min<std::size_t>(length, 1u << 30);
      crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(piece));
      deflater.Run(data, piece, false, packed);
      read += piece;
      data += piece;
      length -= piece;
    }
  });
  deflater.Run(nullptr, 0, true, packed);
  entry.crc = static_cast<uint32_t>(crc);
  entry.packed_size = size_ - data_start;
  entry.size = read;

  std::string descriptor;
  Put32(descriptor, kDataDescriptor);
  Put32(descriptor, entry.crc);
  if (entry.zip64) {
    Put64(descriptor, entry.packed_size);
    Put64(descriptor, entry.size);
  } else {
    Put32(descriptor, entry.packed_size);
    Put32(descriptor, entry.size);
  }
  Put(descriptor);
  entries_.push_back(std::move(entry));
  return read;
}

void ZipWriter::Finish() {
  const uint64_t directory_start = size_;
  for (const Written& entry : entries_) {
    const bool wide_size = entry.size >= kMax32;
    const bool wide_packed = entry.packed_size >= kMax32;
    const bool wide_offset = entry.local_header >= kMax32;
    std::string extra = UnixFields(entry.modified);
    if (wide_size || wide_packed || wide_offset) {
      std::string zip64;
      if (wide_size)
        Put64(zip64, entry.size);
      if (wide_packed)
        Put64(zip64, entry.packed_size);
      if (wide_offset)
        Put64(zip64, entry.local_header);
      Put16(extra, kExtraZip64);
      Put16(extra, zip64.size());
      extra += zip64;
    }
    const uint32_t dos = DosTime(entry.modified);
    std::string header;
    Put32(header, kCentralHeader);
    Put16(header, kMadeBy);
    Put16(header, entry.zip64 || wide_size || wide_packed || wide_offset ? kVersionZip64 : kVersion);
    Put16(header, entry.flags);
    Put16(header, entry.method);
    Put16(header, dos & 0xFFFF);
    Put16(header, dos >> 16);
    Put32(header, entry.crc);
    Put32(header, wide_packed ? kMax32 : entry.packed_size);
    Put32(header, wide_size ? kMax32 : entry.size);
    Put16(header, entry.name.size());
    Put16(header, extra.size());
    Put16(header, 0);  // comment
    Put16(header, 0);  // disk
    Put16(header, 0);  // internal attributes
    Put32(header, static_cast<uint64_t>(entry.mode) << 16);
    Put32(header, wide_offset ? kMax32 : entry.local_header);
    Put(header + entry.name + extra);
  }
  const uint64_t directory_end = size_;
  const uint64_t directory_size = directory_end - directory_start;
  const uint64_t count = entries_.size();
  const bool wide_count = count >= kMax16;
  const bool wide_size = directory_size >= kMax32;
  const bool wide_start = directory_start >= kMax32;
  std::string end;
  if (wide_count || wide_size || wide_start) {
    Put32(end, kZip64EndRecord);
    Put64(end, 44);  // the record's size after this field
    Put16(end, kMadeBy);
    Put16(end, kVersionZip64);
    Put32(end, 0);  // this disk
    Put32(end, 0);  // the directory's disk
    Put64(end, count);
    Put64(end, count);
    Put64(end, directory_size);
    Put64(end, directory_start);
    Put32(end, kZip64Locator);
    Put32(end, 0);  // the disk of the Zip64 end record
    Put64(end, directory_end);
    Put32(end, 1);  // disks
  }
  Put32(end, kEndRecord);
  Put16(end, 0);
  Put16(end, 0);
  Put16(end, wide_count ? kMax16 : count);
  Put16(end, wide_count ? kMax16 : count);
  Put32(end, wide_size ? kMax32 : directory_size);
  Put32(end, wide_start ? kMax32 : directory_start);
  Put16(end, 0);  // comment
  Put(end);
}

}  // namespace halv::pack
