#pragma once

// No exception may unwind through Qt. Code that Qt calls (a timer, a key, a click, a close
// request) runs through Guard: what it throws, above all the end of the program, is kept, every
// event loop the shell runs is told to quit, and the code that started the loop throws it again
// once the loop has returned, where nothing of Qt's is left on the stack.

#include <QDialog>
#include <QEventLoop>
#include <exception>
#include <functional>
#include <vector>

namespace halv::ui::qt {

class EventBoundary {
 public:
  // Runs `handler` from inside Qt; whatever it throws is kept.
  void Guard(const std::function<void()>& handler);
  // Keeps `error` and quits the loops; the first error kept is the one thrown.
  void Keep(std::exception_ptr error);
  bool HasKept() const { return kept_ != nullptr; }
  // Throws the kept error, if any, and forgets it.
  void ThrowKept();

  // Run the modal loop of `dialog`, or `loop`, unless an error is kept already, then throw what
  // was kept meanwhile.
  int Exec(QDialog& dialog);
  void Exec(QEventLoop& loop);

 private:
  void QuitLoops();

  std::exception_ptr kept_;
  // The loops running now, innermost last; each entry quits its loop.
  std::vector<std::function<void()>> running_;
};

}  // namespace halv::ui::qt
