/*
 * Builds a private folder that stands in for the drives of a Windows machine and deletes it at the
 * end. The environment is made after the folder and released before the clean-up, so it does not
 * outlive the files it works on.
 */
#include "support/temp_root.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "util/private_folder.h"

namespace halv::testing {

TempRoot::TempRoot() {
  root_ = util::MakePrivateFolder("halv-root-");
  if (root_.empty())
    throw std::runtime_error("no temporary folder for a Windows namespace");
  std::filesystem::create_directories(DriveC());
  env_ = platform::NewHostEnv(root_);
}

TempRoot::~TempRoot() {
  env_.reset();
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Changing permissions follows links and could alter a file outside the root. A folder gets
    // its bits back before the iterator enters it.
    if (!it->is_symlink())
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(root_, ec);
}

namespace {

// The names that tests give are UTF-8; a path made from narrow text would read them in the
// ANSI code page on Windows.
std::filesystem::path Utf8Relative(const std::string& relative) {
  return std::filesystem::path(std::u8string(relative.begin(), relative.end()));
}

}  // namespace

std::filesystem::path TempRoot::Put(const std::string& relative, const std::string& bytes) {
  const std::filesystem::path p = root_ / Utf8Relative(relative);
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned.
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

std::string TempRoot::Get(const std::string& relative) const {
  std::ifstream in(root_ / Utf8Relative(relative), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace halv::testing
