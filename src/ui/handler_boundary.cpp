/*
 * Stores the first exception from a toolkit callback until ThrowKept raises it.
 */
#include "ui/handler_boundary.h"

#include <utility>

namespace halv::ui {

void HandlerBoundary::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    Keep(std::current_exception());
  }
}

void HandlerBoundary::Keep(std::exception_ptr error) {
  if (kept_ == nullptr)
    kept_ = std::move(error);
  OnKept();
}

void HandlerBoundary::ThrowKept() {
  // The exchange empties kept_ before the throw, so the same boundary can keep a new error
  // afterwards.
  if (kept_ != nullptr)
    std::rethrow_exception(std::exchange(kept_, nullptr));
}

}  // namespace halv::ui
