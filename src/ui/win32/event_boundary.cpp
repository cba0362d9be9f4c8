/*
 * Holds the first exception a guarded handler throws until ThrowKept rethrows it; later ones are
 * dropped while it is held.
 */
#include "ui/win32/event_boundary.h"

#include <utility>

namespace halv::ui::win32 {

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
}

void EventBoundary::ThrowKept() {
  // Emptied before the throw, so a new error can be kept.
  if (kept_ != nullptr)
    std::rethrow_exception(std::exchange(kept_, nullptr));
}

}  // namespace halv::ui::win32
