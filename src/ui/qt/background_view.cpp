/*
 * Shows a BackgroundWindow through Qt widgets and passes its input back to the model. Sync copies
 * captions, colours and geometry out of the model, turning twips into pixels, and ends by asking
 * for a repaint; the paint handlers then work from those copies. In the other direction,
 * activation, key presses and close requests call the model inside the boundary's Guard, which
 * keeps what a handler throws from passing through Qt. A change the model makes in response shows
 * after the next Sync.
 */
#include "ui/qt/background_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

#include "ui/pixels.h"
#include "ui/qt/bitmap_image.h"
#include "ui/qt/colors.h"
#include "ui/qt/key_codes.h"
#include "ui/qt/rich_text_render.h"

namespace halv::ui::qt {
namespace {

// A child widget drawn by a function, for the marker, the bar and the separator.
class Painted : public QWidget {
 public:
  Painted(QWidget* parent, std::function<void(QPainter&, const QRect&)> paint)
      : QWidget(parent), paint_(std::move(paint)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paint_(p, rect());
  }

 private:
  std::function<void(QPainter&, const QRect&)> paint_;
};

void PaintMarker(QPainter& p, const QRect&) {
  p.drawImage(0, 0, ToQImage(StepMarker()));
}

// Takes the high byte of each 16-bit channel. The step through uint16_t matters for values stored
// as negative: 0xFF00 is -256 as int16_t and must give 255, not -1.
QColor Channel16(const GradientVertex& v) {
  auto byte = [](int16_t c) { return static_cast<int>(static_cast<uint16_t>(c) >> 8); };
  return QColor(byte(v.red), byte(v.green), byte(v.blue));
}

}  // namespace

BackgroundView::BackgroundView(BackgroundWindow& model, const Screen& screen, EventBoundary* boundary)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      model_(model),
      screen_(screen),
      boundary_(boundary != nullptr ? *boundary : own_boundary_) {
  // paintEvent covers the whole window itself, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  lbl_top_ = new QLabel(this);
  for (QLabel*& l : lbl_step_)
    l = new QLabel(this);
  fra_step_ = new QLabel(this);
  fra_step_->setWordWrap(true);
  fra_step_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label1_ = new QLabel(this);
  marker_ = new Painted(this, PaintMarker);
  bar_ = new Painted(this, [this](QPainter& p, const QRect& r) {
    p.fillRect(r, bar_color_);
    for (const FilledBox& box : bar_drawing_)
      p.fillRect(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top), ToQColor(box.color));
  });
  // Children of the bar, so their positions count from its corner, as the drawing's do, and they
  // paint over it.
  bar_label1_ = new QLabel(bar_);
  bar_label2_ = new QLabel(bar_);
  shape1_ = new Painted(this, [](QPainter& p, const QRect& r) {
    p.fillRect(r, ToQColor(kSysWindowBackground));
    const QRect inner = r.adjusted(2, 2, -2, -2);
    // As BGR this is red 255, green 224, blue 192.
    p.setPen(ToQColor(0xC0E0FF));
    for (int y = inner.top(); y <= inner.bottom(); ++y)
      p.drawLine(inner.left(), y, inner.right(), y);
  });
  pic_info_ = new QWidget(this);
  pic_info_->setAutoFillBackground(true);
  rtb_info_ = new QTextEdit(pic_info_);
  rtb_info_->setReadOnly(true);
  rtb_info_->setFrameStyle(QFrame::NoFrame);
  // Installed on the application, because a filter on the view alone would not see the keys sent
  // to a child widget.
  qApp->installEventFilter(this);
  Sync();
}

BackgroundView::~BackgroundView() {
  qApp->removeEventFilter(this);
}

// Whole-number division drops part pixels: at 15 twips per pixel, 100 twips become 6.
QRect BackgroundView::Pixels(const Rect& r) const {
  const int tx = screen_.twips_per_pixel_x;
  const int ty = screen_.twips_per_pixel_y;
  return QRect(r.left / tx, r.top / ty, r.width / tx, r.height / ty);
}

void BackgroundView::SyncLabel(QLabel& widget, const Label& label, const QRect& geometry) {
  widget.setText(QString::fromStdString(label.caption));
  widget.setFont(ToQFont(label.font));
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, ToQColor(label.fore_color));
  palette.setColor(QPalette::Window, ToQColor(label.back_color));
  widget.setPalette(palette);
  widget.setAutoFillBackground(!label.transparent);
  widget.setGeometry(geometry);
  widget.setVisible(label.visible);
}

void BackgroundView::Sync() {
  setWindowTitle(QString::fromStdString(model_.caption));
  setGeometry(Pixels(model_.rect));
  SyncLabel(*lbl_top_, model_.lblTop, Pixels(model_.lblTop.rect));
  for (std::size_t i = 0; i < lbl_step_.size(); ++i) {
    SyncLabel(*lbl_step_[i], model_.lblStep[i], Pixels(model_.lblStep[i].rect));
  }
  SyncLabel(*fra_step_, model_.fraStep, Pixels(model_.fraStep.rect));
  SyncLabel(*label1_, model_.Label1, Pixels(model_.Label1.rect));
  // Only the position comes from the model; the picture is drawn unscaled, so the widget keeps a
  // fixed 16 × 16 pixels.
  marker_->setGeometry(QRect(Pixels(model_.imgMark.rect).topLeft(), QSize(16, 16)));
  marker_->setVisible(model_.imgMark.visible);

  bar_->setGeometry(Pixels(model_.prgPart.rect));
  bar_color_ = ToQColor(model_.prgPart.back_color);
  bar_drawing_ = DrawingInPixels(model_.prgPart, screen_);
  bar_->setVisible(model_.prgPart.visible);
  if (model_.prgPart.in_front)
    bar_->raise();
  for (auto [widget, label] :
       {std::pair{bar_label1_, &model_.lblStep1}, std::pair{bar_label2_, &model_.lblStep2}}) {
    SyncLabel(*widget, *label, Pixels(label->rect));
  }
  bar_->update();

  shape1_->setGeometry(Pixels(model_.Shape1));
  pic_info_->setGeometry(Pixels(model_.picInfo.rect));
  QPalette info = pic_info_->palette();
  info.setColor(QPalette::Window, ToQColor(kSysWindowBackground));
  pic_info_->setPalette(info);
  rtb_info_->setGeometry(Pixels(model_.rtbInfo.rect));
  // The text is rendered again only when the document differs from the one shown, so that a Sync
  // for other changes leaves it alone.
  if (!(model_.rtbInfo.document == shown_document_)) {
    shown_document_ = model_.rtbInfo.document;
    RenderRichText(shown_document_, *rtb_info_->document());
  }
  back_color_ = ToQColor(model_.back_color);
  gradient_ = model_.gradient;
  update();
}

void BackgroundView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), back_color_);
  if (!gradient_.painted)
    return;
  const GradientVertex& from = gradient_.from;
  const GradientVertex& to = gradient_.to;
  // Both ends lie at height 0, so the colour changes from left to right only.
  QLinearGradient g(from.x, 0, to.x, 0);
  g.setColorAt(0, Channel16(from));
  g.setColorAt(1, Channel16(to));
  p.fillRect(QRect(from.x, from.y, to.x - from.x, to.y - from.y), g);
}

bool BackgroundView::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate)
    boundary_.Guard([this] { model_.Activate(); });
  return QWidget::event(e);
}

bool BackgroundView::eventFilter(QObject* watched, QEvent* e) {
  // Other windows' keys also pass this filter, so window() picks out those for this window and its
  // children.
  if (e->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto* key = static_cast<QKeyEvent*>(e);
    // Stays false if the model throws, so the key then goes on to its widget.
    bool consumed = false;
    boundary_.Guard([&] { consumed = model_.KeyDown(KeyCode(*key), ShiftState(*key)); });
    if (consumed)
      return true;
  }
  return QWidget::eventFilter(watched, e);
}

void BackgroundView::closeEvent(QCloseEvent* e) {
  // Alt+F4 through the window manager arrives as a close request: the same rule as the keys.
  e->ignore();
  // The answer is dropped, since the close is refused whatever the model does with the key.
  boundary_.Guard([this] { model_.KeyDown(kKeyF4, kAltMask); });
}

}  // namespace halv::ui::qt
