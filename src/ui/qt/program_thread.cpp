/*
 * Run starts the program's thread and keeps the event loop going on the calling one, while Carry
 * brings single calls back to it. Exceptions cross over as exception_ptr, since one that escapes a
 * thread's function ends the process.
 */
#include "ui/qt/program_thread.h"

#include <QEventLoop>
#include <QMetaObject>

namespace halv::ui::qt {

int ProgramThread::Run(const std::function<int()>& program) {
  QEventLoop loop;
  bool ended = false;
  int result = 0;
  std::exception_ptr failure;
  running_ = true;
  std::thread thread([&] {
    try {
      result = program();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued, so that a program that ends before loop.exec() still stops it: the call waits until
    // the loop runs.
    QMetaObject::invokeMethod(
        &loop,
        [&] {
          ended = true;
          loop.quit();
        },
        Qt::QueuedConnection);
  });
  // Only the program's end may stop serving: a loop quit by anything else is entered again.
  while (!ended)
    loop.exec();
  thread.join();
  running_ = false;
  if (failure)
    std::rethrow_exception(failure);
  return result;
}

std::exception_ptr ProgramThread::Carry(const std::function<void()>& work) {
  std::exception_ptr error;
  const auto guarded = [&] {
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
  };
  // A blocking queued call to the current thread would wait for itself forever.
  if (OnWindowThread()) {
    guarded();
    return error;
  }
  QMetaObject::invokeMethod(
      &window_side_,
      [&] {
        ++carrying_;
        guarded();
        --carrying_;
      },
      Qt::BlockingQueuedConnection);
  return error;
}

}  // namespace halv::ui::qt
