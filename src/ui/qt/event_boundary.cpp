/*
 * Registers each loop while it runs, so that a kept error can end it.
 */
#include "ui/qt/event_boundary.h"

namespace halv::ui::qt {

int EventBoundary::Exec(QDialog& dialog) {
  // Thrown before the loop starts, since the error's call to quit has already passed.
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

void EventBoundary::OnKept() {
  for (const std::function<void()>& quit : running_)
    quit();
}

}  // namespace halv::ui::qt
