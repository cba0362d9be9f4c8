#pragma once

#include <QLabel>
#include <QTextEdit>
#include <QWidget>
#include <array>
#include <vector>

#include "ui/background_window.h"
#include "ui/qt/event_boundary.h"

namespace halv::ui::qt {

// Renders frmBackground: a borderless window on the black-to-blue gradient with its steps, the
// marker, the progress bar, the separator and the news panel. The window's keys reach the model
// before any child control, as the window was designed (key preview); the keys of a box or window
// shown over it are theirs. The model's code runs through `boundary`.
class BackgroundView : public QWidget {
 public:
  BackgroundView(BackgroundWindow& model, const Screen& screen, EventBoundary& boundary)
      : BackgroundView(model, screen, &boundary) {}
  // A view shown alone, without a shell, keeps what its handlers throw to itself.
  BackgroundView(BackgroundWindow& model, const Screen& screen) : BackgroundView(model, screen, nullptr) {}
  ~BackgroundView() override;

  // Copies the model's state into the widgets. Painting reads only what was copied, so that the
  // window paints while the model belongs to a thread that is busy with it.
  void Sync();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // `boundary` null: the view's own. A member cannot be named before the constructor that
  // makes it has begun, so the choice is made here, not by the delegating constructor.
  BackgroundView(BackgroundWindow& model, const Screen& screen, EventBoundary* boundary);

  QRect Pixels(const Rect& twips) const;
  void SyncLabel(QLabel& widget, const Label& label, const QRect& geometry);

  BackgroundWindow& model_;
  Screen screen_;
  EventBoundary own_boundary_;
  EventBoundary& boundary_;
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
  // What the paint handlers draw, as of the last Sync.
  QColor back_color_;
  Gradient gradient_;
  QColor bar_color_;
  std::vector<FilledBox> bar_drawing_;
};

}  // namespace halv::ui::qt
