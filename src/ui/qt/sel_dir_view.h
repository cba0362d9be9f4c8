#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "ui/sel_dir_window.h"

namespace halv::ui::qt {

// Renders frmSelDir: a small fixed modal window centred over its owner. Esc and Enter work through
// the cancel and default buttons while the choice part shows; the model sees keys first.
class SelDirView : public QDialog {
 public:
  SelDirView(SelDirWindow& model, const Screen& screen, QWidget* owner);
  ~SelDirView() override;

  void Sync();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  QRect Pixels(const Rect& twips) const;

  SelDirWindow& model_;
  Screen screen_;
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
