#include "platform/command_line.h"

#include <cstddef>

namespace halv::platform {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The program name: a file name cannot hold a quote, so the system takes it without escapes,
// up to the closing quote or, unquoted, up to the first blank (quotes in it are kept).
std::string ProgramName(const std::string& line, std::size_t& i) {
  std::string name;
  if (line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    const std::size_t end = close == std::string::npos ? line.size() : close;
    name = line.substr(i + 1, end - i - 1);
    i = close == std::string::npos ? end : close + 1;
    return name;
  }
  while (i < line.size() && !IsBlank(line[i]))
    name.push_back(line[i++]);
  return name;
}

// One later argument, from `i` (not a blank) to the first blank outside quotes.
std::string Argument(const std::string& line, std::size_t& i) {
  std::string arg;
  bool quoted = false;
  while (i < line.size() && (quoted || !IsBlank(line[i]))) {
    std::size_t backslashes = 0;
    while (i < line.size() && line[i] == '\\') {
      ++backslashes;
      ++i;
    }
    if (i < line.size() && line[i] == '"') {
      arg.append(backslashes / 2, '\\');
      if (backslashes % 2 == 1) {
        arg.push_back('"');
      } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        // Since the 2008 runtime, "" inside quotes is one quote and the quotes go on.
        arg.push_back('"');
        ++i;
      } else {
        quoted = !quoted;
      }
      ++i;
    } else {
      arg.append(backslashes, '\\');
      if (i < line.size() && (quoted || !IsBlank(line[i])))
        arg.push_back(line[i++]);
    }
  }
  return arg;
}

void SkipBlanks(const std::string& line, std::size_t& i) {
  while (i < line.size() && IsBlank(line[i]))
    ++i;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& command_line) {
  std::vector<std::string> args;
  if (command_line.empty())
    return args;
  std::size_t i = 0;
  args.push_back(ProgramName(command_line, i));
  for (SkipBlanks(command_line, i); i < command_line.size(); SkipBlanks(command_line, i)) {
    args.push_back(Argument(command_line, i));
  }
  return args;
}

}  // namespace halv::platform
