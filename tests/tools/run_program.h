#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace halv::testing {

// What a finished program left behind.
struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs `argv` (argv[0] the host path of the program) in the Windows namespace `prefix`
// (WINEPREFIX), with `input` as its standard input and stdout and stderr captured through files
// in `prefix`, and waits for it.
Outcome RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& prefix,
                   const std::string& input = "");

}  // namespace halv::testing
