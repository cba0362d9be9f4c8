#include "sfx/target_tree.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "platform/text.h"
#include "sfx/file_writer.h"
#include "sfx/sfx_error.h"

namespace halv::sfx {
namespace fs = std::filesystem;

TargetTree::TargetTree(fs::path host, std::string windows)
    : host_(std::move(host)), windows_(std::move(windows)) {
  folders_.emplace("", host_);
}

TargetTree::Listing& TargetTree::ListingOf(const fs::path& folder) {
  auto [it, inserted] = listings_.try_emplace(folder.string());
  if (inserted) {
    std::error_code ec;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec))
      Remember(it->second, entry->path().filename().string());
  }
  return it->second;
}

void TargetTree::Remember(Listing& listing, const std::string& name) {
  listing.names.insert(name);
  // Among several spellings of one name the first in code point order wins, as in the
  // namespace, so the choice does not depend on the order the folder lists them.
  auto [it, inserted] = listing.by_folded_name.try_emplace(text::FoldCase(name), name);
  if (!inserted && name < it->second)
    it->second = name;
}

std::string TargetTree::Existing(const fs::path& folder, const std::string& name) {
  Listing& listing = ListingOf(folder);
  if (listing.names.contains(name))
    return name;
  const auto it = listing.by_folded_name.find(text::FoldCase(name));
  return it == listing.by_folded_name.end() ? std::string() : it->second;
}

fs::path TargetTree::MakeFolder(const std::vector<std::string>& components) {
  std::string key;
  fs::path folder = host_;
  for (std::size_t i = 0; i < components.size(); ++i) {
    key += (i == 0 ? "" : "/") + components[i];
    if (const auto known = folders_.find(key); known != folders_.end()) {
      folder = known->second;
      continue;
    }
    const std::vector<std::string> so_far(components.begin(), components.begin() + static_cast<long>(i) + 1);
    const std::string existing = Existing(folder, components[i]);
    if (existing.empty()) {
      folder /= components[i];
      if (::mkdir(folder.c_str(), 0777) != 0)
        CannotWrite(errno, WindowsPath(so_far));
      Remember(ListingOf(folder.parent_path()), components[i]);
    } else {
      folder /= existing;
      struct stat st {};
      if (::stat(folder.c_str(), &st) != 0)
        CannotWrite(errno, WindowsPath(so_far));
      if (!S_ISDIR(st.st_mode))
        throw SfxError(kExitCannotWrite,
                       "Rozbaľovanie zlyhalo: " + WindowsPath(so_far) + " je súbor, nie priečinok.");
    }
    folders_.emplace(key, folder);
  }
  return folder;
}

fs::path TargetTree::FilePath(const std::vector<std::string>& components) {
  const fs::path folder = MakeFolder({components.begin(), components.end() - 1});
  const std::string existing = Existing(folder, components.back());
  return folder / (existing.empty() ? components.back() : existing);
}

void TargetTree::Added(const fs::path& file) {
  Remember(ListingOf(file.parent_path()), file.filename().string());
}

std::string TargetTree::WindowsPath(const std::vector<std::string>& components) const {
  std::string path = windows_;
  for (const std::string& component : components) {
    if (path.empty() || path.back() != '\\')
      path += '\\';
    path += component;
  }
  return path;
}

}  // namespace halv::sfx
