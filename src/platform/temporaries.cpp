#include "platform/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

namespace halv::platform {

void SweepTemporaries(const std::filesystem::path& folder, const struct stat& folder_stat) {
  static std::mutex mutex;
  // The path as well as the identity: a folder removed and made anew may get the same inode.
  static std::set<std::tuple<std::string, dev_t, ino_t>> swept;
  const std::tuple<std::string, dev_t, ino_t> key{folder.string(), folder_stat.st_dev, folder_stat.st_ino};
  {
    std::lock_guard lock(mutex);
    if (!swept.insert(key).second)
      return;
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    // The write that follows reports a missing folder in its own words; one made there later is
    // swept then.
    std::lock_guard lock(mutex);
    swept.erase(key);
    return;
  }
  DIR* listing = ::fdopendir(dir);
  if (listing == nullptr) {
    ::close(dir);
    return;
  }
  // A leftover that cannot be removed (no rights, a read-only medium) costs space, not
  // correctness: the write itself goes on and says what goes wrong with it.
  while (const dirent* entry = ::readdir(listing)) {
    if (std::string_view(entry->d_name).substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix)
      continue;
    // Not followed: a link of that name is nothing a writer left, and what it reaches is not ours.
    const int fd = ::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat file {};
    if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dir, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(listing);
}

}  // namespace halv::platform
