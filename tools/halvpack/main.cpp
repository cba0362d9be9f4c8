// halvpack for Linux: packs onto halvsfx, or with --windows onto halvsfx.exe of the Windows
// build (see run.h).

#include <filesystem>
#include <system_error>

#include "halvpack/run.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::error_code ec;
  const fs::path me = fs::read_symlink("/proc/self/exe", ec);
  const fs::path beside = (ec ? fs::path(".") : me.parent_path()) / "halvsfx";
  return halv::pack::Run({argv + 1, argv + argc}, {beside, false});
}
