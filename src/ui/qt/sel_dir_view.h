#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "ui/qt/event_boundary.h"
#include "ui/sel_dir_window.h"

namespace halv::ui::qt {

// Renders frmSelDir: a small fixed modal window centred over its owner. Esc and Enter work through
// the cancel and default buttons while the choice part shows; the model sees the window's keys
// first. The model's code runs through `boundary`.
class SelDirView : public QDialog {
 public:
  SelDirView(SelDirWindow& model, const Screen& screen, QWidget* owner, EventBoundary& boundary)
      : SelDirView(model, screen, owner, &boundary) {}
  // A view shown alone, without a shell, keeps what its handlers throw to itself.
  SelDirView(SelDirWindow& model, const Screen& screen, QWidget* owner)
      : SelDirView(model, screen, owner, nullptr) {}
  ~SelDirView() override;

  void Sync();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  // `boundary` null: the view's own. A member cannot be named before the constructor that
  // makes it has begun, so the choice is made here, not by the delegating constructor.
  SelDirView(SelDirWindow& model, const Screen& screen, QWidget* owner, EventBoundary* boundary);

  QRect Pixels(const Rect& twips) const;

  SelDirWindow& model_;
  Screen screen_;
  EventBoundary own_boundary_;
  EventBoundary& boundary_;
  bool activated_ = false;
  QWidget* frame2_;
  QWidget* frame1_;
  QLabel* label1_;
  QLabel* label2_;
  QLabel* lbl_dir_;
  QToolButton* cmd_browse_;
  QPushButton* cmd_ok_;
  QPushButton* cmd_cancel_;
  QLabel* label3_;
  QLabel* lbl_remain_;
  QWidget* picture1_;
};

}  // namespace halv::ui::qt
