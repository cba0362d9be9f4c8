/*
 * Decides whether a change to a file may go ahead, from an Entry that describes what was found at
 * the name, and throws the matching error when it may not. Nothing here touches the disk except
 * through the HeldQuery a caller passes in. The tests run in a fixed order, so the first rule
 * broken picks the error, and the costly held test comes last.
 */
#include "platform/file_rules.h"

#include <cerrno>

#include "platform/env.h"
#include "platform/host_errors.h"

namespace halv::platform {

bool IsHiddenName(std::string_view name) {
  // The empty test comes first because front() on an empty view is undefined.
  return !name.empty() && name.front() == '.';
}

uint32_t AttributesOf(const Entry& entry) {
  const uint32_t hidden = entry.hidden ? uint32_t{kAttrHidden} : 0;
  // A link to nothing has no folder or read-only state to report, so it leaves early with fixed
  // bits plus the hidden one.
  if (entry.link && !entry.exists)
    return kAttrReparsePoint | kAttrArchive | hidden;
  uint32_t attributes = entry.folder ? kAttrDirectory : kAttrArchive;
  if (entry.read_only && !entry.folder)
    attributes |= kAttrReadOnly;
  if (entry.link)
    attributes |= kAttrReparsePoint;
  return attributes | hidden;
}

void CheckWriteTarget(const Entry& target, const std::string& path, bool fail_if_exists, bool same_as_source,
                      const HeldQuery& held) {
  // Writing a name never goes through a link there: what it reaches may lie anywhere.
  if (target.link)
    throw FileError(ELOOP, path);
  // From here on the name exists and is no link; a missing name passes even with `fail_if_exists`
  // set.
  if (!target.exists)
    return;
  if (target.folder)
    throw FileError(EISDIR, path);
  if (fail_if_exists)
    throw AlreadyExists(path);
  if (same_as_source)
    throw SharingViolation(path);
  if (target.read_only || target.hidden)
    throw AccessDenied(path);
  if (held())
    throw SharingViolation(path);
}

void CheckAppendTarget(const Entry& target, const std::string& path, const HeldQuery& held) {
  if (target.link)
    throw FileError(ELOOP, path);
  if (!target.exists)
    return;
  if (target.folder)
    throw FileError(EISDIR, path);
  if (target.read_only)
    throw AccessDenied(path);
  if (held())
    throw SharingViolation(path);
}

void CheckDelete(const Entry& entry, const std::string& path, const HeldQuery& held) {
  if (entry.folder)
    throw FileError(EISDIR, path);
  // The link goes, never what it reaches, so what that one is does not matter.
  if (entry.link)
    return;
  // Reached only for a name that is no link, so a dangling link is still deletable.
  if (!entry.exists)
    throw NotFound(path);
  if (entry.read_only)
    throw AccessDenied(path);
  if (held())
    throw SharingViolation(path);
}

bool CheckMove(const Entry& source, const std::string& source_path, const HeldQuery& source_held,
               const Entry& target, bool same_file, const std::string& target_path) {
  // Links move as links, and folders are not asked about, so only a plain existing file costs a
  // held test.
  if (!source.link && source.exists && !source.folder && source_held())
    throw SharingViolation(source_path);
  // A dangling link has `exists` false but still occupies the name, hence both tests.
  if (!target.exists && !target.link)
    return false;
  if (!same_file)
    throw AlreadyExists(target_path);
  return true;
}

void CheckReplacement(const Entry& replacement, const std::string& path, const HeldQuery& held) {
  if (replacement.link)
    throw FileError(ELOOP, path);
  if (held())
    throw SharingViolation(path);
}

void CheckReplaced(const Entry& target, const std::string& path, const HeldQuery& held) {
  if (!target.exists && !target.link)
    return;
  if (target.link)
    throw FileError(ELOOP, path);
  if (target.read_only)
    throw AccessDenied(path);
  if (held())
    throw SharingViolation(path);
}

}  // namespace halv::platform
