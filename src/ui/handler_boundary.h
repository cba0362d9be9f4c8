#pragma once

// No exception may unwind through a toolkit's own code: Qt's event loop, or Windows calling a
// window procedure from a message loop, a message box or the folder browser. Code that the toolkit
// calls (a timer, a key, a click, a close request) runs through Guard: what it throws, above all
// the end of the program, is kept, and the code that ran the loop throws it again once the loop
// has returned, where nothing of the toolkit's is left on the stack.

#include <exception>
#include <functional>

namespace halv::ui {

class HandlerBoundary {
 public:
  HandlerBoundary() = default;
  HandlerBoundary(const HandlerBoundary&) = delete;
  HandlerBoundary& operator=(const HandlerBoundary&) = delete;
  virtual ~HandlerBoundary() = default;

  // Runs `handler` from inside the toolkit; whatever it throws is kept.
  void Guard(const std::function<void()>& handler);
  // Keeps `error`; the first error kept is the one thrown.
  void Keep(std::exception_ptr error);
  bool HasKept() const { return kept_ != nullptr; }
  // Throws the kept error, if any, and forgets it.
  void ThrowKept();

 protected:
  // After every Keep: where the toolkit's loops do not look for a kept error, they are quit here.
  virtual void OnKept() {}

 private:
  std::exception_ptr kept_;
};

}  // namespace halv::ui
