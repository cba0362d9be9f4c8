#pragma once

#include <QLabel>
#include <QTextEdit>
#include <QWidget>
#include <array>

#include "ui/background_window.h"

namespace halv::ui::qt {

// Renders frmBackground: a borderless window on the black-to-blue gradient with its steps, the
// marker, the progress bar, the separator and the news panel. Keys reach the model before any
// child control, as the window was designed (key preview).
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
  void paintEvent(QPaintEvent* e) override;

 private:
  QRect Pixels(const Rect& twips) const;
  void SyncLabel(QLabel& widget, const Label& label, const QRect& geometry);

  BackgroundWindow& model_;
  Screen screen_;
  QLabel* lbl_top_;
  std::array<QLabel*, 4> lbl_step_;
  QLabel* fra_step_;
  QLabel* label1_;
  QWidget* marker_;
  QWidget* bar_;
  QLabel* bar_label1_;
  QLabel* bar_label2_;
  QWidget* shape1_;
  QWidget* pic_info_;
  QTextEdit* rtb_info_;
  RichText shown_document_;
};

}  // namespace halv::ui::qt
