#include "ui/qt/background_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "ui/qt/key_codes.h"

namespace halv::ui::qt {
namespace {

QColor FromBgr(Bgr bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

bool IsInside(const QObject* object, const QWidget* window) {
  for (; object != nullptr; object = object->parent()) {
    if (object == window)
      return true;
  }
  return false;
}

}  // namespace

BackgroundView::BackgroundView(BackgroundWindow& model, const Screen& screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), model_(model), screen_(screen) {
  setAutoFillBackground(true);
  lbl_top_ = new QLabel(this);
  lbl_top_->setAttribute(Qt::WA_TranslucentBackground);
  model_.on_changed = [this] { Sync(); };
  qApp->installEventFilter(this);
  Sync();
}

BackgroundView::~BackgroundView() {
  qApp->removeEventFilter(this);
  model_.on_changed = nullptr;
}

QRect BackgroundView::Pixels(const Rect& r) const {
  const int tx = screen_.twips_per_pixel_x;
  const int ty = screen_.twips_per_pixel_y;
  return QRect(r.left / tx, r.top / ty, r.width / tx, r.height / ty);
}

void BackgroundView::SyncLabel(QLabel& widget, const Label& label) {
  widget.setText(QString::fromStdString(label.caption));
  QFont font(QString::fromStdString(label.font.name));
  font.setPointSizeF(label.font.size_pt);
  font.setBold(label.font.bold);
  widget.setFont(font);
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, FromBgr(label.fore_color));
  widget.setPalette(palette);
  widget.setGeometry(Pixels(label.rect));
  widget.setVisible(label.visible);
}

void BackgroundView::Sync() {
  setWindowTitle(QString::fromStdString(model_.caption));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, FromBgr(model_.back_color));
  setPalette(palette);
  setGeometry(Pixels(model_.rect));
  SyncLabel(*lbl_top_, model_.lblTop);
}

bool BackgroundView::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate)
    model_.Activate();
  return QWidget::event(e);
}

bool BackgroundView::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && IsInside(watched, this)) {
    const auto* key = static_cast<QKeyEvent*>(e);
    if (model_.KeyDown(KeyCode(*key), ShiftState(*key)))
      return true;
  }
  return QWidget::eventFilter(watched, e);
}

void BackgroundView::closeEvent(QCloseEvent* e) {
  // Alt+F4 through the window manager arrives as a close request: the same rule as the keys.
  e->ignore();
  model_.KeyDown(kKeyF4, kAltMask);
}

}  // namespace halv::ui::qt
