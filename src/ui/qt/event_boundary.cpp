#include "ui/qt/event_boundary.h"

#include <utility>

namespace halv::ui::qt {

void EventBoundary::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    Keep(std::current_exception());
  }
}

void EventBoundary::Keep(std::exception_ptr error) {
  if (kept_ == nullptr)
    kept_ = std::move(error);
  QuitLoops();
}

void EventBoundary::ThrowKept() {
  if (kept_ != nullptr)
    std::rethrow_exception(std::exchange(kept_, nullptr));
}

int EventBoundary::Exec(QDialog& dialog) {
  ThrowKept();
  running_.push_back([&dialog] { dialog.done(QDialog::Rejected); });
  const int result = dialog.exec();
  running_.pop_back();
  ThrowKept();
  return result;
}

void EventBoundary::Exec(QEventLoop& loop) {
  ThrowKept();
  running_.push_back([&loop] { loop.quit(); });
  loop.exec();
  running_.pop_back();
  ThrowKept();
}

void EventBoundary::QuitLoops() {
  for (const std::function<void()>& quit : running_)
    quit();
}

}  // namespace halv::ui::qt
