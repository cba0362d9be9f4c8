#pragma once

// halvpack's command line and its run, the same on both systems; each entry point hands in its
// arguments and its own extractor.

#include <filesystem>
#include <string>
#include <vector>

namespace halv::pack {

// The self-extractor of the system halvpack runs on.
struct NativeExtractor {
  std::filesystem::path beside;  // the default of --sfx: the one beside halvpack
  bool windows = false;          // it is a Windows program
};

// halvpack SOURCE_DIR -o FILE [--sfx PATH | --windows PATH] with `arguments` (UTF-8, without the
// program's name): packs the payload folder into a self-extracting HalvXUpg.exe, onto the
// system's own extractor (--sfx, `native.beside` unless given) or onto the Windows one
// (--windows). Returns the exit code: 0 written; 2 the payload could not be built (the reason on
// stderr); CLI11's codes for command line errors.
int Run(const std::vector<std::string>& arguments, const NativeExtractor& native);

}  // namespace halv::pack
