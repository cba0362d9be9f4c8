#include <stdlib.h>

#include <string>
#include <system_error>

#include "util/private_folder.h"

namespace halv::util {

std::filesystem::path MakePrivateFolder(std::string_view prefix) {
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec)
    return {};
  std::string name = (temp / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp makes the folder with mode 0700 under a name nobody had.
  if (::mkdtemp(name.data()) == nullptr)
    return {};
  return name;
}

}  // namespace halv::util
