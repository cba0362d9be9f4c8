#include "sfx/entry.h"

#include <archive_entry.h>

#include "sfx/entry_name.h"
#include "sfx/sfx_error.h"

namespace halv::sfx {
namespace {

[[noreturn]] void Unsafe(const std::string& name, const std::string& reason) {
  throw SfxError(kExitUnsafeEntry,
                 "Archív obsahuje nebezpečnú položku '" + name + "': " + reason + ". Nič sa nerozbalilo.");
}

// The stored name. The program runs in a UTF-8 locale, so libarchive hands names that the zip
// marks as UTF-8 over as they are, and takes unmarked ones byte for byte.
std::string NameOf(archive_entry* entry) {
  const char* name = archive_entry_pathname(entry);
  if (name == nullptr)
    name = archive_entry_pathname_utf8(entry);
  if (name == nullptr)
    throw SfxError(kExitDamaged, "Archív upgradu je poškodený: názov položky sa nedá prečítať.");
  return name;
}

}  // namespace

Entry CheckedEntry(archive_entry* entry) {
  Entry checked;
  checked.name = NameOf(entry);
  if (archive_entry_hardlink(entry) != nullptr)
    Unsafe(checked.name, "pevný odkaz na iný súbor");
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      break;
    case AE_IFDIR:
      checked.folder = true;
      break;
    case AE_IFLNK:
      Unsafe(checked.name, "symbolický odkaz");
    default:
      Unsafe(checked.name, "zariadenie alebo iný zvláštny súbor");
  }
  const std::string reason = payload::UnsafeNameReason(checked.name);
  if (!reason.empty())
    Unsafe(checked.name, reason);
  if (archive_entry_is_encrypted(entry))
    throw SfxError(kExitDamaged,
                   "Archív upgradu je poškodený: položka '" + checked.name + "' je zašifrovaná.");
  if (!checked.folder && (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0))
    throw SfxError(kExitDamaged,
                   "Archív upgradu je poškodený: položka '" + checked.name + "' neuvádza svoju veľkosť.");
  checked.size = checked.folder ? 0 : static_cast<uint64_t>(archive_entry_size(entry));
  checked.components = payload::NameComponents(checked.name);
  checked.permissions = archive_entry_perm(entry) & 0777;
  if (archive_entry_mtime_is_set(entry))
    checked.modified = archive_entry_mtime(entry);
  return checked;
}

}  // namespace halv::sfx
