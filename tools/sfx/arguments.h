#pragma once

// The extractor's command line: /dir="<Windows folder>" and /silent, switches without regard
// to letter case.

#include <string>
#include <vector>

namespace halv::sfx {

struct Arguments {
  std::string folder;  // a Windows path, without a trailing backslash (except a drive root)
  bool silent = false;
};

// The arguments after the program name, as the Windows rules split them. Also takes a value
// that still carries its quotes, and the form those rules make of a folder that ends in a
// backslash: /dir="C:\x\Upg\" /silent arrives as the one argument `/dir=C:\x\Upg" /silent`
// (the backslash escapes the quote), which is split again after the stray quote.
// Throws SfxError(kExitBadArguments) for a missing folder or an unknown argument.
Arguments ParseArguments(const std::vector<std::string>& args);

// The line that explains the command line, for the message of a bad one.
std::string Usage();

}  // namespace halv::sfx
