// The Windows command-line splitter. Beyond not crashing: the arguments of any line, quoted again
// by the rules the splitter reads, split into the same arguments.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// An argument after the program name, quoted so that the runtime reads it back unchanged: inside
// quotes, backslashes are doubled only where a quote follows them.
std::string Quoted(const std::string& arg) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = halv::platform::SplitCommandLine(line);
  if (line.empty() != args.empty())
    std::abort();
  if (args.empty())
    return 0;
  // The program name holds no quote when it was quoted, and no blank when it was not, so one of
  // the two forms writes it back.
  const std::string& program = args.front();
  std::string requoted;
  if (program.find('"') == std::string::npos) {
    requoted = "\"" + program + "\"";
  } else {
    for (char c : program) {
      if (IsBlank(c))
        std::abort();
    }
    requoted = program;
  }
  for (std::size_t i = 1; i < args.size(); ++i)
    requoted += " " + Quoted(args[i]);
  if (halv::platform::SplitCommandLine(requoted) != args)
    std::abort();
  return 0;
}
