#pragma once

// The handler boundary of the Qt shell: a kept error also tells every event loop the shell runs
// to quit, so that the code that started the loop throws it once the loop has returned.

#include <QDialog>
#include <QEventLoop>
#include <functional>
#include <vector>

#include "ui/handler_boundary.h"

namespace halv::ui::qt {

class EventBoundary final : public HandlerBoundary {
 public:
  // Run the modal loop of `dialog`, or `loop`, unless an error is kept already, then throw what
  // was kept meanwhile.
  int Exec(QDialog& dialog);
  void Exec(QEventLoop& loop);

 private:
  void OnKept() override;

  // The loops running now, innermost last; each entry quits its loop.
  std::vector<std::function<void()>> running_;
};

}  // namespace halv::ui::qt
