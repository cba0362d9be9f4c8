#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>

namespace halv::ui::qt {

// The events and timer ticks that came for the windows' models while the program's thread owned
// them, kept in the order they came until the window's thread may run the models' code again.
class HeldInput {
 public:
  // Keeps a copy of `e`, for `receiver`.
  void KeepEvent(QObject& receiver, const QEvent& e);
  // Keeps a tick of the timer `id`, unless one waits already: as with the system's timer
  // messages, the ticks a timer missed come as one.
  void KeepTick(int id);
  // Forgets the tick of a timer that was killed.
  void DropTick(int id);

  // Hands out what was kept, in order, and forgets it: each event to its receiver when that still
  // exists, each tick to `tick`.
  void Deliver(const std::function<void(int id)>& tick);
  // Forgets everything kept, when nobody is left to take it.
  void Clear() { items_.clear(); }

 private:
  struct Item {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;  // null: a tick of timer_id
    int timer_id = 0;
  };
  std::deque<Item> items_;
};

}  // namespace halv::ui::qt
