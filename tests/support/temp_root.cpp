#include "support/temp_root.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace halv::testing {

TempRoot::TempRoot() {
  std::string templ = (std::filesystem::temp_directory_path() / "halv-root-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  root_ = templ;
  std::filesystem::create_directories(DriveC());
  env_ = platform::NewHostEnv(root_);
}

TempRoot::~TempRoot() {
  env_.reset();
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_symlink())
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(root_, ec);
}

std::filesystem::path TempRoot::Put(const std::string& relative, const std::string& bytes) {
  const std::filesystem::path p = root_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

std::string TempRoot::Get(const std::string& relative) const {
  std::ifstream in(root_ / relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace halv::testing
