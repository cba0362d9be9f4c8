/*
 * Turns a raw zip header into the entry to unpack, or throws: CheckedEntry settles folder or file
 * first, then tests name and encryption, and fills in size, components and time only after those
 * tests.
 */
#include "sfx/entry.h"

#include "sfx/entry_name.h"
#include "sfx/sfx_error.h"
#include "sfx/zip_format.h"

namespace halv::sfx {
namespace {

using namespace payload::zip;

[[noreturn]] void Unsafe(const std::string& name, const std::string& reason) {
  throw SfxError(kExitUnsafeEntry,
                 "Archív obsahuje nebezpečnú položku '" + name + "': " + reason + ". Nič sa nerozbalilo.");
}

// The time of the DOS fields, read as local time, as zip tools write it.
std::optional<std::time_t> DosTime(uint16_t time, uint16_t date) {
  if (date == 0)
    return std::nullopt;
  std::tm parts{};
  // tm_year counts from 1900 and DOS years from 1980, hence 80; date 0x5821 splits into 44, 1 and
  // 1, which is 1 January 2024.
  parts.tm_year = 80 + (date >> 9);
  parts.tm_mon = ((date >> 5) & 0xF) - 1;
  parts.tm_mday = date & 0x1F;
  parts.tm_hour = time >> 11;
  parts.tm_min = (time >> 5) & 0x3F;
  parts.tm_sec = (time & 0x1F) * 2;
  parts.tm_isdst = -1;
  const std::time_t t = std::mktime(&parts);
  return t == -1 ? std::nullopt : std::optional<std::time_t>(t);
}

}  // namespace

Entry CheckedEntry(const ZipEntry& entry) {
  Entry checked;
  checked.name = entry.name;
  const bool slash = !entry.name.empty() && entry.name.back() == '/';
  // The high byte of made_by names the system and the upper 16 attribute bits hold the Unix mode;
  // with a zero mode the DOS attributes decide instead.
  if ((entry.made_by >> 8) == kMadeOnUnix && (entry.attributes >> 16) != 0) {
    const uint32_t mode = entry.attributes >> 16;
    switch (mode & kTypeMask) {
      case kRegular:
        checked.folder = slash;
        break;
      case kDirectory:
        checked.folder = true;
        break;
      case kSymlink:
        Unsafe(checked.name, "symbolický odkaz");
      // No type bits are stored, so the trailing slash decides.
      case 0:
        checked.folder = slash;
        break;
      default:
        Unsafe(checked.name, "zariadenie alebo iný zvláštny súbor");
    }
    // The mask drops the setuid, setgid and sticky bits.
    checked.permissions = mode & 0777;
  } else {
    checked.folder = slash || (entry.attributes & kDosDirectory) != 0;
  }
  const std::string reason = payload::UnsafeNameReason(checked.name);
  if (!reason.empty())
    Unsafe(checked.name, reason);
  if ((entry.flags & (kEncrypted | kStrongEncryption)) != 0)
    throw SfxError(kExitDamaged,
                   "Archív upgradu je poškodený: položka '" + checked.name + "' je zašifrovaná.");
  // A folder counts as 0 bytes, whatever its header declares, so it adds nothing to the total in
  // ListArchive.
  checked.size = checked.folder ? 0 : entry.size;
  checked.components = payload::NameComponents(checked.name);
  checked.modified = entry.unix_time ? entry.unix_time : DosTime(entry.dos_time, entry.dos_date);
  return checked;
}

}  // namespace halv::sfx
