/*
 * Reads a zip archive embedded in a larger file, trusting no length or offset before it is checked
 * against the archive's bounds. The constructor finds the end record, follows the Zip64 records
 * where needed and loads the whole central directory into entries_. Next then steps through the
 * entries, checking each local header, and ReadData streams the contents of the entry Next gave
 * last. Positions are relative to the archive; Read adds where it starts in the file.
 */
#include "sfx/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string_view>

#include "sfx/sfx_error.h"
#include "sfx/zip_format.h"

namespace halv::sfx {
namespace {

namespace zip = payload::zip;

constexpr std::size_t kBufferSize = 1 << 16;
// These sizes cover the fixed part of each record, without the names, extra fields and comments
// that may follow.
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndRecordSize = 56;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr uint32_t kMaxComment = 0xFFFF;

[[noreturn]] void Damaged(const std::string& what) {
  throw SfxError(kExitDamaged, "Archív upgradu je poškodený: " + what + ".");
}

[[noreturn]] void BadDirectory() {
  Damaged("zoznam položiek sa nedá prečítať");
}

// Little-endian fields of a record held in memory; reading past its end is damage.
class Fields {
 public:
  explicit Fields(std::string_view bytes) : bytes_(bytes) {}

  uint64_t Get(std::size_t width) {
    // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + width could for a
    // huge width.
    if (width > bytes_.size() - at_)
      BadDirectory();
    uint64_t value = 0;
    // Goes from the highest byte down: 50 4B 03 04 reads as 0x04034b50.
    for (std::size_t i = width; i-- > 0;)
      value = (value << 8) | static_cast<unsigned char>(bytes_[at_ + i]);
    at_ += width;
    return value;
  }
  uint16_t U16() { return static_cast<uint16_t>(Get(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Get(4)); }
  uint64_t U64() { return Get(8); }
  // The view points into the record's own buffer and is valid only as long as that buffer.
  std::string_view Take(std::size_t size) {
    if (size > bytes_.size() - at_)
      BadDirectory();
    const std::string_view part = bytes_.substr(at_, size);
    at_ += size;
    return part;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// The sizes and the offset that say "see the Zip64 field", and the extended timestamp.
void ReadExtra(std::string_view extra, ZipEntry& entry, bool wide_size, bool wide_packed, bool wide_offset) {
  Fields fields(extra);
  while (!fields.AtEnd()) {
    const uint16_t id = fields.U16();
    // Each field gets its own reader, so a short one cannot run into its neighbour, and unknown
    // ids are simply passed over.
    Fields field(fields.Take(fields.U16()));
    if (id == zip::kExtraZip64) {
      // The Zip64 field holds only the values that overflowed, in this fixed order. If only the
      // offset did, it is the first 8 bytes.
      if (wide_size)
        entry.size = field.U64();
      if (wide_packed)
        entry.packed_size = field.U64();
      if (wide_offset)
        entry.local_header = field.U64();
      // Cleared once supplied, so that a second Zip64 field changes nothing and the test after the
      // loop catches values never found.
      wide_size = wide_packed = wide_offset = false;
    } else if (id == zip::kExtraTimestamp && !field.AtEnd() && (field.Get(1) & 1) != 0) {
      // Bit 0 of the flags says that a modification time follows. It is signed: 0xFFFFFFFF means
      // one second before 1970, not a date in 2106.
      entry.unix_time = static_cast<std::time_t>(static_cast<int32_t>(field.U32()));
    }
  }
  if (wide_size || wide_packed || wide_offset)
    BadDirectory();
}

}  // namespace

void ZipReader::Read(void* buffer, std::size_t size, uint64_t offset) const {
  // Written as a subtraction because offset + size could wrap round and seem to fit.
  if (offset > payload_.Size() || size > payload_.Size() - offset)
    BadDirectory();
  payload_.File().ReadAt(buffer, size, payload_.Offset() + offset);
}

ZipReader::ZipReader(const OwnPayload& payload) : payload_(payload) {
  const uint64_t size = payload.Size();
  if (size < kEndRecordSize)
    Damaged("nie je to archív zip");
  // The end record is the last one, its comment reaching exactly to the end of the archive.
  const std::size_t tail_size =
      static_cast<std::size_t>(std::min<uint64_t>(size, kEndRecordSize + kMaxComment));
  std::string tail(tail_size, '\0');
  Read(tail.data(), tail.size(), size - tail_size);
  std::size_t end = std::string::npos;
  // Searches backwards from the last place a record fits: in a 100-byte archive that is 78, where
  // an empty comment gives 78 + 22 = 100. A signature that merely occurs inside a comment is
  // passed over unless its length also matches.
  for (std::size_t at = tail_size - kEndRecordSize + 1; at-- > 0;) {
    if (tail.compare(at, 4, "PK\5\6") != 0)
      continue;
    Fields comment(std::string_view(tail).substr(at + 20, 2));
    if (at + kEndRecordSize + comment.U16() == tail_size) {
      end = at;
      break;
    }
  }
  if (end == std::string::npos)
    Damaged("nie je to archív zip (chýba koniec zoznamu položiek)");
  Fields record(std::string_view(tail).substr(end + 4, kEndRecordSize - 4));
  const uint16_t disk = record.U16();
  const uint16_t directory_disk = record.U16();
  uint64_t count_here = record.U16();
  uint64_t count = record.U16();
  uint64_t directory_size = record.U32();
  directory_start_ = record.U32();
  // The end record's position in the archive, which is where the directory must stop unless Zip64
  // records come between.
  uint64_t directory_end = size - tail_size + end;
  // A field filled with ones means that the true value is in the Zip64 end record.
  if (count == 0xFFFF || directory_size == 0xFFFFFFFF || directory_start_ == 0xFFFFFFFF) {
    if (directory_end < kZip64LocatorSize + kZip64EndRecordSize)
      BadDirectory();
    std::string locator(kZip64LocatorSize, '\0');
    Read(locator.data(), locator.size(), directory_end - kZip64LocatorSize);
    Fields fields(locator);
    if (fields.U32() != zip::kZip64Locator || fields.U32() != 0)
      BadDirectory();
    const uint64_t zip64_end = fields.U64();
    // The three records must adjoin: Zip64 end record, locator, end record. This also fixes the
    // first at 56 bytes, with no extension data.
    if (zip64_end != directory_end - kZip64LocatorSize - kZip64EndRecordSize)
      BadDirectory();
    std::string bytes(kZip64EndRecordSize, '\0');
    Read(bytes.data(), bytes.size(), zip64_end);
    Fields zip64(bytes);
    // The record's size field leaves out the signature and itself, 4 + 8 bytes, so it must read
    // 44.
    if (zip64.U32() != zip::kZip64EndRecord || zip64.U64() != kZip64EndRecordSize - 12)
      BadDirectory();
    zip64.Take(4);  // versions
    if (zip64.U32() != 0 || zip64.U32() != 0)
      Damaged("archív má viac častí");
    count_here = zip64.U64();
    count = zip64.U64();
    directory_size = zip64.U64();
    directory_start_ = zip64.U64();
    directory_end = zip64_end;
  } else if (disk != 0 || directory_disk != 0) {
    Damaged("archív má viac častí");
  }
  // The directory must fill the space up to the end records exactly. The start is compared first
  // so that the subtraction cannot wrap.
  if (count_here != count || directory_start_ > directory_end ||
      directory_size != directory_end - directory_start_)
    BadDirectory();
  // Each entry takes at least a header, so the count is bounded by the directory's size.
  if (count > directory_size / kCentralHeaderSize)
    BadDirectory();

  std::string directory(static_cast<std::size_t>(directory_size), '\0');
  Read(directory.data(), directory.size(), directory_start_);
  Fields fields(directory);
  // The count was bounded above, so a directory of 460 bytes reserves room for at most 10 entries.
  entries_.reserve(static_cast<std::size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    if (fields.U32() != zip::kCentralHeader)
      BadDirectory();
    ZipEntry& entry = entries_.emplace_back();
    entry.made_by = fields.U16();
    fields.U16();  // version needed
    entry.flags = fields.U16();
    entry.method = fields.U16();
    entry.dos_time = fields.U16();
    entry.dos_date = fields.U16();
    entry.crc = fields.U32();
    entry.packed_size = fields.U32();
    entry.size = fields.U32();
    const uint16_t name_length = fields.U16();
    const uint16_t extra_length = fields.U16();
    const uint16_t comment_length = fields.U16();
    const uint16_t disk_number = fields.U16();  // 0xFFFF names the Zip64 field
    if (disk_number != 0 && disk_number != 0xFFFF)
      Damaged("archív má viac častí");
    fields.U16();  // internal attributes
    entry.attributes = fields.U32();
    entry.local_header = fields.U32();
    entry.name = fields.Take(name_length);
    // The three comparisons are evaluated before the call, so ReadExtra may overwrite the fields
    // they look at. Unpacked size goes before packed size, the reverse of the order in the
    // directory.
    ReadExtra(fields.Take(extra_length), entry, entry.size == 0xFFFFFFFF, entry.packed_size == 0xFFFFFFFF,
              entry.local_header == 0xFFFFFFFF);
    fields.Take(comment_length);
  }
  if (!fields.AtEnd())
    BadDirectory();
}

const ZipEntry* ZipReader::Next() {
  if (next_ == entries_.size())
    return nullptr;
  const ZipEntry& entry = entries_[next_++];
  // Called for its checks alone, so a bad local header is reported before the caller acts on the
  // entry. The pointer returned leads into entries_.
  DataStart(entry);
  return &entry;
}

uint64_t ZipReader::DataStart(const ZipEntry& entry) const {
  const std::string problem = "položka '" + entry.name + "' sa nedá rozbaliť";
  std::string header(kLocalHeaderSize, '\0');
  // Local headers and data must lie wholly before the central directory, so directory_start_ is
  // the limit rather than the archive's end.
  if (entry.local_header > directory_start_ || kLocalHeaderSize > directory_start_ - entry.local_header)
    Damaged(problem + " (jej hlavička leží mimo archívu)");
  Read(header.data(), header.size(), entry.local_header);
  Fields fields(header);
  if (fields.U32() != zip::kLocalHeader)
    Damaged(problem + " (chýba jej hlavička)");
  fields.U16();  // version needed
  const uint16_t flags = fields.U16();
  const uint16_t method = fields.U16();
  fields.Take(16);  // time, date, CRC and sizes, which the central directory holds
  const uint16_t name_length = fields.U16();
  const uint16_t extra_length = fields.U16();
  const uint64_t name_start = entry.local_header + kLocalHeaderSize;
  // The lengths come from the local header, since its extra field may differ from the directory's.
  // A header at 1000 with a 10-byte name and 20 extra bytes puts the data at 1000 + 30 + 10 + 20 =
  // 1060.
  const uint64_t start = name_start + name_length + extra_length;
  if (start > directory_start_ || entry.packed_size > directory_start_ - start)
    Damaged(problem + " (jej dáta ležia mimo archívu)");
  std::string name(name_length, '\0');
  Read(name.data(), name.size(), name_start);
  if (name != entry.name || method != entry.method ||
      (flags & zip::kEncrypted) != (entry.flags & zip::kEncrypted))
    Damaged(problem + " (jej hlavička nesedí so zoznamom položiek)");
  return start;
}

// Next must have given an entry first. `size` is the exact length expected, and `sink` gets each
// piece with its offset in the unpacked file. Pieces are delivered before the final length and CRC
// checks, so after an exception what the sink already received must not be taken as good.
void ZipReader::ReadData(const std::string& name, uint64_t size,
                         const std::function<void(const void*, std::size_t, int64_t)>& sink) {
  const ZipEntry& entry = entries_.at(next_ - 1);
  const std::string problem = "položka '" + name + "' sa nedá rozbaliť";
  const auto too_large = [&] { Damaged("položka '" + name + "' je väčšia, ako uvádza archív"); };
  uint64_t position = DataStart(entry);
  uint64_t left = entry.packed_size;
  uint64_t produced = 0;
  uLong crc = crc32(0, nullptr, 0);
  std::vector<unsigned char> in(
      static_cast<std::size_t>(std::min<uint64_t>(kBufferSize, std::max<uint64_t>(left, 1))));
  const auto deliver = [&](const unsigned char* data, std::size_t length) {
    // Tested before the sink is called, so no byte beyond `size` gets out: with 90 of 100
    // produced, a piece of 20 is refused whole.
    if (length > size - produced)
      too_large();
    crc = crc32(crc, data, static_cast<uInt>(length));
    sink(data, length, static_cast<int64_t>(produced));
    produced += length;
  };
  const auto fill = [&] {
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(in.size(), left));
    Read(in.data(), n, position);
    position += n;
    left -= n;
    return n;
  };

  if (entry.method == zip::kStored) {
    while (left > 0)
      deliver(in.data(), fill());
  } else if (entry.method == zip::kDeflated) {
    z_stream stream{};
    // Negative window bits select raw deflate, as zip entries carry no zlib header or checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
      throw SfxError(kExitDamaged, "Archív upgradu sa nedá otvoriť: nedostatok pamäte.");
    std::vector<unsigned char> out(kBufferSize);
    // Both the checks and the sink may throw, and z_stream has no destructor, so inflateEnd must
    // be called on this path too.
    try {
      int rc = Z_OK;
      while (rc != Z_STREAM_END) {
        if (stream.avail_in == 0) {
          if (left == 0)
            Damaged(problem + " (dáta sa skončili predčasne)");
          stream.avail_in = static_cast<uInt>(fill());
          stream.next_in = in.data();
        }
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
          Damaged(problem + " (poškodené komprimované dáta)");
        // The full buffer is offered on every round, so what is no longer available was just
        // produced: 65000 left of 65536 means 536 bytes.
        deliver(out.data(), out.size() - stream.avail_out);
      }
      // The compressed stream must end exactly where the entry's packed data does; input left in
      // the buffer or still unread is damage.
      if (stream.avail_in != 0 || left != 0)
        Damaged(problem + " (za komprimovanými dátami sú ďalšie)");
    } catch (...) {
      inflateEnd(&stream);
      throw;
    }
    inflateEnd(&stream);
  } else {
    Damaged(problem + " (nepodporovaný spôsob kompresie " + std::to_string(entry.method) + ")");
  }
  // deliver has already refused any excess, so a difference here can only be a shortfall.
  if (produced != size)
    Damaged("položka '" + name + "' je menšia, ako uvádza archív");
  if (crc != entry.crc)
    Damaged(problem + " (kontrolný súčet CRC-32 nesedí)");
}

}  // namespace halv::sfx
