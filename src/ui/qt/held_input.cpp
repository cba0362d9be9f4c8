#include "ui/qt/held_input.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace halv::ui::qt {

void HeldInput::KeepEvent(QObject& receiver, const QEvent& e) {
  items_.push_back({&receiver, std::unique_ptr<QEvent>(e.clone()), 0});
}

void HeldInput::KeepTick(int id) {
  const bool waiting =
      std::any_of(items_.begin(), items_.end(), [id](const Item& i) { return !i.event && i.timer_id == id; });
  if (!waiting)
    items_.push_back({nullptr, nullptr, id});
}

void HeldInput::DropTick(int id) {
  std::erase_if(items_, [id](const Item& i) { return !i.event && i.timer_id == id; });
}

void HeldInput::Deliver(const std::function<void(int id)>& tick) {
  // One at a time off the front: a handler may kill a timer, and so drop its tick, meanwhile.
  while (!items_.empty()) {
    Item item = std::move(items_.front());
    items_.pop_front();
    if (!item.event)
      tick(item.timer_id);
    else if (item.receiver != nullptr)
      QCoreApplication::sendEvent(item.receiver, item.event.get());
  }
}

}  // namespace halv::ui::qt
