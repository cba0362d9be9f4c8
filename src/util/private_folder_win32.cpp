#include <random>
#include <string>
#include <system_error>

#include "util/private_folder.h"

namespace halv::util {

std::filesystem::path MakePrivateFolder(std::string_view prefix) {
  // The temporary folder of Windows lies in the user's profile, which only the user may enter;
  // a new name there is private already. A folder that exists is somebody's: try another name.
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec)
    return {};
  std::random_device random;
  constexpr int kTries = 100;
  for (int i = 0; i < kTries; ++i) {
    const std::filesystem::path folder = temp / (std::string(prefix) + std::to_string(random()));
    if (std::filesystem::create_directory(folder, ec))
      return folder;
    if (ec)
      return {};
  }
  return {};
}

}  // namespace halv::util
