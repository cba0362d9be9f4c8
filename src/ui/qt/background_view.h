#pragma once

#include <QLabel>
#include <QWidget>

#include "ui/background_window.h"

namespace halv::ui::qt {

// Renders frmBackground: a borderless window on black with its labels. Keys reach the model
// before any child control, as the window was designed (key preview).
class BackgroundView : public QWidget {
 public:
  BackgroundView(BackgroundWindow& model, const Screen& screen);
  ~BackgroundView() override;

  // Copies the model's state into the widgets.
  void Sync();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QRect Pixels(const Rect& twips) const;
  void SyncLabel(QLabel& widget, const Label& label);

  BackgroundWindow& model_;
  Screen screen_;
  QLabel* lbl_top_;
};

}  // namespace halv::ui::qt
