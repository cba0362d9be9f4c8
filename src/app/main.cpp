#include <cstdio>

#include "util/version.h"

// The upgrade itself is built on the layers below; until its driver lands the program only
// identifies itself and reports that nothing was upgraded (exit code 1: not done).
int main() {
  std::printf("HalvUpgr.exe %.*s: upgrade driver not built yet; nothing was changed.\n",
              static_cast<int>(halv::util::kVersionText.size()), halv::util::kVersionText.data());
  return 1;
}
