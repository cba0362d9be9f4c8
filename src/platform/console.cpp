#include "platform/console.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace halv::platform::console {

bool OutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

bool InputIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

bool InputReady(std::chrono::milliseconds timeout) {
  // Input already buffered by the stream counts too, or a typed line could wait forever.
  if (std::cin.rdbuf()->in_avail() > 0)
    return true;
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  return ::poll(&fd, 1, static_cast<int>(timeout.count())) > 0;
}

std::optional<std::string> ReadLine() {
  std::string line;
  if (!std::getline(std::cin, line))
    return std::nullopt;
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return line;
}

void Write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace halv::platform::console
