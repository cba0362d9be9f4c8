#pragma once

// The numbers of the zip format that halvpack writes and the extractor reads: record signatures,
// compression methods, flag bits, extra fields and the Unix file types of external attributes.

#include <cstdint>

namespace halv::payload::zip {

inline constexpr uint32_t kLocalHeader = 0x04034b50;
inline constexpr uint32_t kDataDescriptor = 0x08074b50;
inline constexpr uint32_t kCentralHeader = 0x02014b50;
inline constexpr uint32_t kZip64EndRecord = 0x06064b50;
inline constexpr uint32_t kZip64Locator = 0x07064b50;
inline constexpr uint32_t kEndRecord = 0x06054b50;

inline constexpr uint16_t kStored = 0;
inline constexpr uint16_t kDeflated = 8;

inline constexpr uint16_t kEncrypted = 0x0001;
inline constexpr uint16_t kSizesFollowData = 0x0008;
inline constexpr uint16_t kStrongEncryption = 0x0040;
inline constexpr uint16_t kUtf8Name = 0x0800;

inline constexpr uint16_t kExtraZip64 = 0x0001;
inline constexpr uint16_t kExtraTimestamp = 0x5455;

// The system that made an entry (the upper byte of "version made by"), and what its external
// attributes then mean: Unix keeps the file type and mode in the upper 16 bits.
inline constexpr uint16_t kMadeOnUnix = 3;
inline constexpr uint32_t kTypeMask = 0170000;
inline constexpr uint32_t kRegular = 0100000;
inline constexpr uint32_t kDirectory = 0040000;
inline constexpr uint32_t kSymlink = 0120000;
inline constexpr uint32_t kDosDirectory = 0x10;

}  // namespace halv::payload::zip
