#include "dao/jet/jet_values.h"

#include <cstdint>
#include <cstring>

#include "dao/jet/jet_errors.h"

namespace halv::dao::jet {
namespace {

constexpr std::size_t kLongValueHeader = MDB_MEMO_OVERHEAD;
constexpr uint32_t kInlineLongValue = 0x80000000;
constexpr uint32_t kSinglePageLongValue = 0x40000000;
constexpr uint32_t kLongValueLengthMask = 0x3fffffff;

template <typename T>
T Read(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);  // little-endian on disk, as on every host this builds for
  return v;
}

class Decoder {
 public:
  Decoder(MdbHandle* mdb, const MdbColumn& col, const std::string& path)
      : mdb_(mdb), col_(col), path_(path) {}

  Error Damaged() const {
    return DamagedJetFile(path_, "pole '" + std::string(col_.name) + "' tabuľky '" +
                                     std::string(col_.table->name) + "' sa nedá prečítať");
  }

  // The field's bytes on the page, at least `need` of them.
  const unsigned char* Bytes(const MdbField& field, std::size_t need) const {
    if (field.start < 0 || field.siz < 0 || static_cast<std::size_t>(field.siz) < need ||
        field.start + field.siz > mdb_->fmt->pg_size)
      throw Damaged();
    return mdb_->pg_buf + field.start;
  }

  std::string Text(const char* src, std::size_t size) const {
    // Each stored byte becomes at most three bytes of UTF-8 (a compressed or code-page
    // character); two stored bytes at most four (a surrogate pair).
    std::string out(size * 3 + 4, '\0');
    const int n = mdb_unicode2ascii(mdb_, src, size, out.data(), out.size());
    out.resize(static_cast<std::size_t>(n));
    return out;
  }

  // The whole of a memo or OLE value, following its chain of long-value pages. The rows found
  // there sit in the handle's second page buffer, so the row being read stays in the first.
  std::string LongValue(const MdbField& field) const {
    const unsigned char* p = Bytes(field, kLongValueHeader);
    const auto head = Read<uint32_t>(p);
    const std::size_t length = head & kLongValueLengthMask;
    if ((head & kInlineLongValue) != 0) {
      const std::size_t size = static_cast<std::size_t>(field.siz) - kLongValueHeader;
      if (size != length)
        throw Damaged();
      return std::string(reinterpret_cast<const char*>(p + kLongValueHeader), size);
    }
    auto pg_row = Read<int32_t>(p + 4);
    std::string out;
    while (out.size() < length) {
      void* buf = nullptr;
      int start = 0;
      std::size_t size = 0;
      if (pg_row == 0 || mdb_find_pg_row(mdb_, pg_row, &buf, &start, &size) != 0)
        throw Damaged();
      const auto* row = static_cast<const unsigned char*>(buf) + start;
      if ((head & kSinglePageLongValue) != 0) {
        out.append(reinterpret_cast<const char*>(row), std::min(size, length));
        break;
      }
      // A page of a chain: the next page and row first, then the data.
      if (size <= 4)
        throw Damaged();
      pg_row = Read<int32_t>(row);
      out.append(reinterpret_cast<const char*>(row + 4), std::min(size - 4, length - out.size()));
    }
    if (out.size() != length)
      throw Damaged();
    return out;
  }

  Value Decode(const MdbField& field) const {
    // A boolean keeps its value in the null mask: set is True, and it is never Null.
    if (col_.col_type == MDB_BOOL)
      return Value(field.is_null == 0);
    if (field.is_null != 0)
      return Value::Null();
    switch (col_.col_type) {
      case MDB_BYTE:
        return Value(Read<uint8_t>(Bytes(field, 1)));
      case MDB_INT:
        return Value(Read<int16_t>(Bytes(field, 2)));
      case MDB_LONGINT:
        return Value(Read<int32_t>(Bytes(field, 4)));
      case MDB_MONEY:
        return Value(Currency{Read<int64_t>(Bytes(field, 8))});
      case MDB_FLOAT:
        return Value(Read<float>(Bytes(field, 4)));
      case MDB_DOUBLE:
        return Value(Read<double>(Bytes(field, 8)));
      case MDB_DATETIME:
        return Value(DateTime{Read<double>(Bytes(field, 8))});
      case MDB_BINARY: {
        const unsigned char* p = Bytes(field, 0);
        return Value(halv::dao::Bytes{
            std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(field.siz))});
      }
      case MDB_TEXT: {
        const unsigned char* p = Bytes(field, 0);
        return Value(Text(reinterpret_cast<const char*>(p), static_cast<std::size_t>(field.siz)));
      }
      case MDB_MEMO: {
        if (field.siz == 0)
          return Value(std::string());
        const std::string raw = LongValue(field);
        return Value(Text(raw.data(), raw.size()));
      }
      case MDB_OLE:
        if (field.siz == 0)
          return Value(halv::dao::Bytes{});
        return Value(halv::dao::Bytes{LongValue(field)});
      case MDB_REPID: {
        char* text = mdb_uuid_to_string(Bytes(field, 16), 0);
        std::string guid(text);
        g_free(text);
        return Value(std::move(guid));
      }
      default:
        throw Damaged();  // DescribeColumn let no other type through
    }
  }

 private:
  MdbHandle* mdb_;
  const MdbColumn& col_;
  const std::string& path_;
};

}  // namespace

Value DecodeField(MdbHandle* mdb, const MdbColumn& col, const MdbField& field, const std::string& path) {
  return Decoder(mdb, col, path).Decode(field);
}

}  // namespace halv::dao::jet
