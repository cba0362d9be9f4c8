/*
 * Runs parsing and unpacking inside one try block, so that a failure in either, or in finding the
 * program's own file, ends as a message on stderr and an exit code.
 */
#include "sfx/run.h"

#include <exception>
#include <iostream>

#include "platform/env.h"
#include "sfx/arguments.h"
#include "sfx/extract.h"
#include "sfx/sfx_error.h"

namespace halv::sfx {

int Run(const std::vector<std::string>& args, const std::function<std::filesystem::path()>& own_file) {
  try {
    const Arguments parsed = ParseArguments(args);
    Unpack(platform::DefaultEnv(), own_file(), parsed, std::cout);
    std::cout.flush();
    return kExitOk;
  } catch (const SfxError& e) {
    // SfxError is itself a std::exception, so this handler must stay first or its own code would
    // be lost to kExitCannotWrite.
    std::cerr << e.what() << "\n";
    return e.Code();
  } catch (const std::exception& e) {
    std::cerr << "Rozbaľovanie zlyhalo: " << e.what() << "\n";
    return kExitCannotWrite;
  }
}

}  // namespace halv::sfx
