#include "halvpack/windows_program.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#include "halvpack/host.h"

namespace halv::pack {

bool IsWindowsProgram(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("Súbor " + Utf8(path) + " sa nedá otvoriť.");
  std::string header(0x40, '\0');
  if (!in.read(header.data(), static_cast<std::streamsize>(header.size())) || header.compare(0, 2, "MZ") != 0)
    return false;
  uint32_t pe = 0;
  for (int i = 3; i >= 0; --i)
    pe = (pe << 8) | static_cast<unsigned char>(header[0x3C + static_cast<std::size_t>(i)]);
  std::string signature(4, '\0');
  in.seekg(pe);
  return in.read(signature.data(), 4) && signature == std::string("PE\0\0", 4);
}

}  // namespace halv::pack
