#pragma once

#include <QObject>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <type_traits>

namespace halv::ui::qt {

// The program on a thread of its own beside the window's thread, which serves the event loop all
// the time. A call of the program to the windows is carried to the window's thread and carried
// out there while the program waits; in the meantime, and whenever no program runs on a thread of
// its own, the window's thread owns the windows' models.
class ProgramThread {
 public:
  // `window_side` lives on the window's thread, the one calling here.
  explicit ProgramThread(QObject& window_side)
      : window_side_(window_side), window_thread_(std::this_thread::get_id()) {}
  ProgramThread(const ProgramThread&) = delete;
  ProgramThread& operator=(const ProgramThread&) = delete;

  bool OnWindowThread() const { return std::this_thread::get_id() == window_thread_; }
  // On the window's thread only: whether the models are the window thread's now.
  bool WindowOwnsModels() const { return !running_ || carrying_ > 0; }

  // Runs `program` on a new thread and serves the event loop here until it has ended; then
  // returns what it returned, or throws what escaped it. On the window's thread only.
  int Run(const std::function<int()>& program);

  // Runs `work` on the window's thread and waits for it; returns what it threw, if anything.
  std::exception_ptr Carry(const std::function<void()>& work);

  // Runs `work` on the window's thread, waits for it, and returns what it returns or throws
  // what it throws.
  template <typename Work>
  std::invoke_result_t<Work&> Call(Work&& work) {
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
      if (const std::exception_ptr error = Carry(work))
        std::rethrow_exception(error);
    } else {
      std::optional<Result> result;
      if (const std::exception_ptr error = Carry([&] { result.emplace(work()); }))
        std::rethrow_exception(error);
      return std::move(*result);
    }
  }

 private:
  QObject& window_side_;
  const std::thread::id window_thread_;
  // Both of the window's thread alone.
  bool running_ = false;
  int carrying_ = 0;
};

}  // namespace halv::ui::qt
