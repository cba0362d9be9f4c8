#pragma once

#include <QMessageBox>
#include <string>

#include "ui/shell.h"

namespace halv::ui::qt {

// A message box as the system's own boxes behave: the buttons speak the language of the program's
// texts, the first one is the default, and Esc and a close request (the close box, Alt+F4) mean
// Cancel, or OK on a box with OK alone; a box with neither, such as Yes/No, must be answered.
class SystemMessageBox final : public QMessageBox {
 public:
  SystemMessageBox(ui::Icon icon, const std::string& text, const std::string& title, Buttons buttons,
                   QWidget* owner);

  // The answer that a result of exec() stands for.
  static Answer AnswerOf(int result);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  bool can_escape_;
};

}  // namespace halv::ui::qt
