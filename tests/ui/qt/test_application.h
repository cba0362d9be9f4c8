#pragma once

// The QApplication that a Qt test needs, on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise. Made only when none exists yet, and gone with this object.

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace halv::ui::qt {

class TestApplication {
 public:
  TestApplication() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (QApplication::instance() == nullptr)
      app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  TestApplication(const TestApplication&) = delete;
  TestApplication& operator=(const TestApplication&) = delete;

 private:
  // QApplication keeps references to both for its whole life.
  int argc_ = 1;
  char name_[16] = "ui_qt_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

}  // namespace halv::ui::qt
