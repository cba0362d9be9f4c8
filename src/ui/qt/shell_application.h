#pragma once

#include <QApplication>
#include <functional>

namespace halv::ui::qt {

// The application object of the Qt shell. Every event of the window's thread passes `hold` first,
// before any event filter or receiver sees it: an event it takes (returns true for) reaches
// nobody now.
class ShellApplication final : public QApplication {
 public:
  ShellApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  std::function<bool(QObject& receiver, QEvent& e)> hold;

  bool notify(QObject* receiver, QEvent* e) override {
    if (hold && receiver != nullptr && e != nullptr && hold(*receiver, *e))
      return true;
    return QApplication::notify(receiver, e);
  }
};

}  // namespace halv::ui::qt
