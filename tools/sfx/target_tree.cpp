/*
 * Finds or makes the folders and file names of archive entries under one open root folder. Walk
 * goes down component by component, asking Existing for the spelling on disk and OpenSubfolder for
 * the next descriptor. Check uses it without making anything, while MakeFolder and FilePlace
 * create what is missing. They share the cached listings, which must be told of everything
 * created: Walk does so for folders, and the caller does so for files through Added.
 */
#include "sfx/target_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "platform/text.h"
#include "sfx/file_writer.h"
#include "sfx/sfx_error.h"

namespace halv::sfx {
namespace {

[[noreturn]] void LinkInTheWay(const std::string& windows) {
  throw SfxError(kExitUnsafeEntry,
                 "Rozbaľovanie zlyhalo: " + windows +
                     " je symbolický odkaz; zápis cezeň by skončil mimo cieľového priečinka.");
}

[[noreturn]] void FileInTheWay(const std::string& windows) {
  throw SfxError(kExitCannotWrite, "Rozbaľovanie zlyhalo: " + windows + " je súbor, nie priečinok.");
}

// The subfolder `name` of `parent`, opened without following a link.
UniqueFd OpenSubfolder(int parent, const std::string& name, const std::string& windows) {
  const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0)
    return UniqueFd(fd);
  // The open fails alike for a link and for a plain file, so the entry is examined to choose the
  // message. The errno is kept first, because fstatat may overwrite it and it is still the reason
  // given for other failures.
  const int err = errno;
  struct stat st {};
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode))
      LinkInTheWay(windows);
    if (!S_ISDIR(st.st_mode))
      FileInTheWay(windows);
  }
  CannotWrite(err, windows);
}

}  // namespace

TargetTree::TargetTree(UniqueFd folder, std::string windows)
    : root_(std::move(folder)), windows_(std::move(windows)) {}

TargetTree::Listing& TargetTree::ListingOf(int folder, const std::string& key, const std::string& windows) {
  auto [it, inserted] = listings_.try_emplace(key);
  if (!inserted)
    return it->second;
  // Opening "." anew gives the listing a descriptor with its own read position, which closedir can
  // close while the caller's folder stays open.
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (dir == nullptr) {
    const int err = errno;
    if (fd >= 0)
      ::close(fd);
    // The entry was inserted before the folder was read; left in place, it would pass for an empty
    // folder on the next call.
    listings_.erase(it);
    CannotWrite(err, windows);
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      Remember(it->second, name);
  }
  ::closedir(dir);
  return it->second;
}

void TargetTree::Remember(Listing& listing, const std::string& name) {
  listing.names.insert(name);
  // Among several spellings of one name the first in code point order wins, as in the
  // namespace, so the choice does not depend on the order the folder lists them.
  auto [it, inserted] = listing.by_folded_name.try_emplace(text::FoldCase(name), name);
  // Strings compare by unsigned bytes, which for UTF-8 is code point order: of "Data" and "DATA",
  // "DATA" is kept because 'A' is 0x41 and 'a' is 0x61.
  if (!inserted && name < it->second)
    it->second = name;
}

std::string TargetTree::Existing(int folder, const std::string& key, const std::string& name,
                                 const std::string& windows) {
  Listing& listing = ListingOf(folder, key, windows);
  if (listing.names.contains(name))
    return name;
  const auto it = listing.by_folded_name.find(text::FoldCase(name));
  return it == listing.by_folded_name.end() ? std::string() : it->second;
}

bool TargetTree::Walk(const std::vector<std::string>& components, std::size_t count, bool make,
                      Opened& opened) {
  // The walk starts on a duplicate, so that opened.fd can be closed or handed to the caller while
  // root_ stays open.
  opened.fd = UniqueFd(::fcntl(root_.Get(), F_DUPFD_CLOEXEC, 0));
  if (opened.fd.Get() < 0)
    CannotWrite(errno, windows_);
  opened.key.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const int parent = opened.fd.Get();
    const auto first = components.begin();
    const std::string above = WindowsPath({first, first + static_cast<long>(i)});
    const std::string here = WindowsPath({first, first + static_cast<long>(i) + 1});
    std::string name = Existing(parent, opened.key, components[i], above);
    if (name.empty()) {
      if (!make)
        return false;
      name = components[i];
      if (::mkdirat(parent, name.c_str(), 0777) != 0)
        CannotWrite(errno, here);
      // The parent's listing is already cached, so without this a later "data" would miss the
      // "Data" just made and get a second folder.
      Remember(ListingOf(parent, opened.key, above), name);
    }
    // The assignment closes the parent's descriptor, so `parent` must not be used after it.
    opened.fd = OpenSubfolder(parent, name, here);
    // The key is built from the names on disk, so "data" and "Data" that both resolve to "DATA"
    // share the listing "/DATA".
    opened.key += "/" + name;
  }
  return true;
}

void TargetTree::Check(const std::vector<std::string>& components, bool folder) {
  // The walk below stops at the first missing folder; a name too long for the file system
  // further on would fail only when its turn came, after other entries had been written.
  for (auto it = components.begin(); it != components.end(); ++it) {
    // The limit counts bytes, not letters: 200 two-byte letters make 400 bytes and exceed a
    // NAME_MAX of 255.
    if (it->size() > NAME_MAX)
      CannotWrite(ENAMETOOLONG, WindowsPath({components.begin(), it + 1}));
  }
  Opened opened;
  // When a folder on the way is missing, nothing can exist beneath it, so there is nothing more to
  // check. A file needs at least one component here, as its last one is split off.
  if (!Walk(components, folder ? components.size() : components.size() - 1, false, opened) || folder)
    return;
  const std::string windows = WindowsPath(components);
  const std::string name = Existing(opened.fd.Get(), opened.key, components.back(), windows);
  if (name.empty())
    return;
  struct stat st {};
  if (::fstatat(opened.fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    CannotWrite(errno, windows);
  if (S_ISLNK(st.st_mode))
    LinkInTheWay(windows);
  if (S_ISDIR(st.st_mode))
    CannotWrite(EISDIR, windows);
}

UniqueFd TargetTree::MakeFolder(const std::vector<std::string>& components) {
  Opened opened;
  // With `make` set, Walk either reaches the last folder or throws, so its result carries no news.
  Walk(components, components.size(), true, opened);
  return std::move(opened.fd);
}

TargetTree::Place TargetTree::FilePlace(const std::vector<std::string>& components) {
  Opened opened;
  Walk(components, components.size() - 1, true, opened);
  std::string name = Existing(opened.fd.Get(), opened.key, components.back(), WindowsPath(components));
  return {std::move(opened.fd), name.empty() ? components.back() : std::move(name), std::move(opened.key)};
}

void TargetTree::Added(const Place& place) {
  // FilePlace has already cached this folder's listing, so this adds a name without reading the
  // folder again.
  Remember(ListingOf(place.folder.Get(), place.key, windows_), place.name);
}

std::string TargetTree::WindowsPath(const std::vector<std::string>& components) const {
  std::string path = windows_;
  for (const std::string& component : components) {
    // A root such as "C:\" already ends in a backslash, and "C:\" with "a" must give "C:\a".
    if (path.empty() || path.back() != '\\')
      path += '\\';
    path += component;
  }
  return path;
}

}  // namespace halv::sfx
