#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/console.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace halv::platform::console {
namespace {

HANDLE InputHandle() {
  return ::GetStdHandle(STD_INPUT_HANDLE);
}

HANDLE OutputHandle() {
  return ::GetStdHandle(STD_OUTPUT_HANDLE);
}

// A handle is a console when it has a console mode; files and pipes have none.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// The view redraws its progress line with escape sequences, which a console carries out only in
// its terminal mode; a console without that mode gets the plain output a file gets.
bool ConsoleTakesEscapes() {
  static const bool takes = [] {
    const HANDLE out = OutputHandle();
    DWORD mode = 0;
    if (::GetConsoleMode(out, &mode) == 0)
      return false;
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           ::SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }();
  return takes;
}

// Standard input, read by a thread of its own that hands over whole lines. Waiting on a console
// handle wakes at every key (and at focus and mouse events), not at a finished line, and a pipe
// offers no wait with a time-out at all; a thread that blocks in the read lets InputReady wait for
// exactly what ReadLine needs. A typed line comes from ReadConsoleW, so that it arrives as the
// user's characters whatever the console's code page; a file or a pipe is read as UTF-8 bytes.
class LineReader {
 public:
  LineReader() {
    std::thread([this] { Run(); }).detach();
  }

  bool WaitForLine(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return ready_.wait_for(lock, timeout, [this] { return !lines_.empty() || ended_; });
  }

  std::optional<std::string> TakeLine() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return !lines_.empty() || ended_; });
    if (lines_.empty())
      return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
  }

 private:
  void Run() {
    const HANDLE in = InputHandle();
    if (IsConsole(in))
      ReadConsoleLines(in);
    else
      ReadByteLines(in);
    const std::lock_guard lock(mutex_);
    ended_ = true;
    ready_.notify_all();
  }

  void Deliver(std::string line) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    ready_.notify_all();
  }

  // The console returns a line once Enter is pressed, possibly in several reads when it is long;
  // the wide text is gathered up to the line end so that no character is cut between two reads.
  // A line that starts with Ctrl+Z ends the input, as it does for every console program.
  void ReadConsoleLines(HANDLE in) {
    std::wstring pending;
    wchar_t buffer[1024];
    DWORD read = 0;
    while (::ReadConsoleW(in, buffer, static_cast<DWORD>(std::size(buffer)), &read, nullptr) != 0 &&
           read > 0) {
      pending.append(buffer, read);
      for (std::size_t end = pending.find(L'\n'); end != std::wstring::npos; end = pending.find(L'\n')) {
        if (pending.front() == L'\x1a')
          return;
        Deliver(win32::Narrow(std::wstring_view(pending).substr(0, end)));
        pending.erase(0, end + 1);
      }
    }
    if (!pending.empty() && pending.front() != L'\x1a')
      Deliver(win32::Narrow(pending));
  }

  // A last line without a line end counts, as std::getline gives it on Linux.
  void ReadByteLines(HANDLE in) {
    std::string pending;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(in, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
      pending.append(buffer, read);
      for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        Deliver(pending.substr(0, end));
        pending.erase(0, end + 1);
      }
    }
    if (!pending.empty())
      Deliver(pending);
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> lines_;
  bool ended_ = false;
};

// Made at the first question and never destroyed: its thread may still be blocked in a read when
// the program ends, and must not find its lines and lock gone.
LineReader& Reader() {
  static LineReader* const reader = new LineReader();
  return *reader;
}

void WriteAll(HANDLE out, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) == 0 ||
        written == 0)
      return;
    bytes.remove_prefix(written);
  }
}

void WriteAllWide(HANDLE out, std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    if (::WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) == 0 ||
        written == 0)
      return;
    text.remove_prefix(written);
  }
}

}  // namespace

bool OutputIsTerminal() {
  return ConsoleTakesEscapes();
}

bool InputIsTerminal() {
  return IsConsole(InputHandle());
}

bool InputReady(std::chrono::milliseconds timeout) {
  return Reader().WaitForLine(timeout);
}

std::optional<std::string> ReadLine() {
  return Reader().TakeLine();
}

// A console is written in UTF-16, which it shows whatever its code page; a file or a pipe gets
// the program's own UTF-8 bytes and line ends, as on Linux. Nothing else writes to standard
// output, so nothing is buffered in between.
void Write(const std::string& text) {
  const HANDLE out = OutputHandle();
  if (IsConsole(out))
    WriteAllWide(out, win32::Widen(text));
  else
    WriteAll(out, text);
}

}  // namespace halv::platform::console
