#pragma once

// The terminal the program was started from, for the console front-end.

#include <chrono>
#include <optional>
#include <string>

namespace halv::platform::console {

// True when standard output is a terminal (progress can be redrawn in place).
bool OutputIsTerminal();
// True when standard input is a terminal (it echoes what the user types).
bool InputIsTerminal();
// Waits up to `timeout` for a line on standard input; true when one can be read.
bool InputReady(std::chrono::milliseconds timeout);
// The next line of standard input without its line end, or nothing at end of input.
std::optional<std::string> ReadLine();
// Writes to standard output at once.
void Write(const std::string& text);

}  // namespace halv::platform::console
