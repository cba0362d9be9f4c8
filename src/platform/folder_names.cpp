/*
 * Finds the real spelling of a folder entry when the letter case asked for differs.
 * FindEntryNoCase tries the exact name first and falls back to FindOtherCase, which looks in a
 * table of folded names kept per folder. A table is valid only while the folder's device, inode
 * and modification time match the stat given. NoteNewEntry keeps a table valid across the
 * program's own additions. One mutex guards the whole cache.
 */
#include "platform/folder_names.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/host_files.h"
#include "platform/text.h"

namespace halv::platform {
namespace {

struct FolderNames {
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime {};
  std::unordered_map<std::string, std::string> by_folded;  // folded name → entry
};

struct Cache {
  std::mutex mutex;
  std::map<std::string, FolderNames> folders;
};

Cache& Folders() {
  static Cache cache;
  return cache;
}

bool Same(const FolderNames& f, const struct stat& st) {
  return f.dev == st.st_dev && f.ino == st.st_ino && f.mtime.tv_sec == st.st_mtim.tv_sec &&
         f.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void Add(FolderNames& f, std::string_view entry) {
  const std::string folded = text::FoldCase(entry);
  auto it = f.by_folded.find(folded);
  // Of two entries that fold alike the smaller stays, whatever order they are read in: "Data"
  // beats "data" because 'D' sorts before 'd'.
  if (it == f.by_folded.end() || entry < it->second)
    f.by_folded[folded] = std::string(entry);
}

}  // namespace

std::string FindEntryNoCase(const std::filesystem::path& folder, const std::string& name) {
  struct stat entry {};
  // lstat, so that a link to nothing also counts as an existing entry.
  if (::lstat((folder / name).c_str(), &entry) == 0)
    return name;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return "";
  return FindOtherCase(folder, st, name);
}

std::string FindOtherCase(const std::filesystem::path& folder, const struct stat& st,
                          const std::string& name) {
  Cache& cache = Folders();

  std::lock_guard lock(cache.mutex);
  const std::string key = folder.string();
  // Bounds the cache: a new folder arriving when 256 are kept empties it all, and later look-ups
  // fill it again.
  if (cache.folders.size() >= 256 && cache.folders.count(key) == 0)
    cache.folders.clear();
  FolderNames& f = cache.folders[key];
  if (!Same(f, st)) {
    f = FolderNames{st.st_dev, st.st_ino, st.st_mtim, {}};
    ForEachName(folder, [&](std::string_view e) { Add(f, e); });
  }
  auto it = f.by_folded.find(text::FoldCase(name));
  return it == f.by_folded.end() ? "" : it->second;
}

void NoteNewEntry(const std::filesystem::path& folder, const std::string& name) {
  Cache& cache = Folders();
  std::lock_guard lock(cache.mutex);
  auto it = cache.folders.find(folder.string());
  if (it == cache.folders.end())
    return;
  struct stat st {};
  // The stat must come after the entry was made, since it is the new modification time that keeps
  // the table valid. Device and inode stay as they were, so a different folder under the same path
  // still fails Same and is read again.
  if (::stat(folder.c_str(), &st) != 0) {
    cache.folders.erase(it);
    return;
  }
  Add(it->second, name);
  it->second.mtime = st.st_mtim;
}

}  // namespace halv::platform
