#pragma once

// No exception may unwind through a window procedure: Windows calls it from its own code (a
// message loop, a message box, the folder browser), which C++ exceptions must not cross. Code that
// Windows calls (a timer, a key, a click, a close request) runs through Guard: what it throws,
// above all the end of the program, is kept, the shell's loops stop at their next message, and
// the code that ran the loop throws it again once the loop has returned.

#include <exception>
#include <functional>

namespace halv::ui::win32 {

class EventBoundary {
 public:
  // Runs `handler` from inside Windows; whatever it throws is kept.
  void Guard(const std::function<void()>& handler);
  // Keeps `error`; the first error kept is the one thrown.
  void Keep(std::exception_ptr error);
  bool HasKept() const { return kept_ != nullptr; }
  // Throws the kept error, if any, and forgets it.
  void ThrowKept();

 private:
  std::exception_ptr kept_;
};

}  // namespace halv::ui::win32
