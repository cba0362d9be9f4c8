#include "ui/qt/sel_dir_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include "ui/background_window.h"
#include "ui/pixels.h"
#include "ui/qt/bitmap_image.h"
#include "ui/qt/colors.h"
#include "ui/qt/key_codes.h"

namespace halv::ui::qt {
namespace {

class Strip : public QWidget {
 public:
  Strip(QWidget* parent, const PictureBox& box, const Screen& screen)
      : QWidget(parent), box_(box), screen_(screen) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(box_.back_color));
    for (const FilledBox& b : DrawingInPixels(box_, screen_))
      p.fillRect(QRect(b.left, 0, b.right - b.left, height()), ToQColor(b.color));
  }

 private:
  const PictureBox& box_;
  const Screen screen_;
};

// The frames' separator lines: 2 pixels in the inactive caption colour over 1 in the window colour.
class Lines : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 2),
               QApplication::palette().color(QPalette::Inactive, QPalette::Highlight));
    p.fillRect(QRect(0, 2, width(), 1), ToQColor(kSysWindowBackground));
  }
};

void Style(QLabel& label, const Label& model) {
  label.setFont(ToQFont(model.font));
  label.setWordWrap(true);
  if (!model.transparent) {
    label.setAutoFillBackground(true);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, ToQColor(model.back_color));
    label.setPalette(palette);
  }
}

}  // namespace

SelDirView::SelDirView(SelDirWindow& model, const Screen& screen, QWidget* owner, EventBoundary* boundary)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      model_(model),
      screen_(screen),
      boundary_(boundary != nullptr ? *boundary : own_boundary_) {
  setModal(true);
  setFont(ToQFont(model.font));
  frame2_ = new QWidget(this);
  auto* tip = new QWidget(frame2_);
  tip->setGeometry(Pixels(model.Shape1));
  tip->setAutoFillBackground(true);
  QPalette tip_palette = tip->palette();
  tip_palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
  tip->setPalette(tip_palette);
  label1_ = new QLabel(frame2_);
  label2_ = new QLabel(frame2_);
  lbl_dir_ = new QLabel(frame2_);
  cmd_browse_ = new QToolButton(frame2_);
  cmd_browse_->setIcon(QIcon(QPixmap::fromImage(ToQImage(FolderIcon()))));
  cmd_browse_->setToolTip(QString::fromUtf8("Vyhľadať databázu"));
  cmd_ok_ = new QPushButton(frame2_);
  cmd_ok_->setDefault(true);
  cmd_cancel_ = new QPushButton(frame2_);
  frame1_ = new QWidget(this);
  auto* lines = new Lines(frame1_);
  lines->setGeometry(0, 120 / screen.twips_per_pixel_y, Pixels(model.Frame1).width(), 3);
  label3_ = new QLabel(frame1_);
  lbl_remain_ = new QLabel(frame1_);
  picture1_ = new Strip(frame1_, model.Picture1, screen);

  connect(cmd_ok_, &QPushButton::clicked, [this] { boundary_.Guard([this] { model_.cmdOK_Click(); }); });
  connect(cmd_cancel_, &QPushButton::clicked,
          [this] { boundary_.Guard([this] { model_.cmdCancel_Click(); }); });
  connect(cmd_browse_, &QToolButton::clicked,
          [this] { boundary_.Guard([this] { model_.cmdBrowse_Click(); }); });
  qApp->installEventFilter(this);
  Sync();
  if (owner != nullptr)
    move(owner->geometry().center() - rect().center());
}

SelDirView::~SelDirView() {
  qApp->removeEventFilter(this);
}

QRect SelDirView::Pixels(const Rect& r) const {
  return QRect(r.left / screen_.twips_per_pixel_x, r.top / screen_.twips_per_pixel_y,
               r.width / screen_.twips_per_pixel_x, r.height / screen_.twips_per_pixel_y);
}

void SelDirView::Sync() {
  setWindowTitle(QString::fromStdString(model_.caption));
  setFixedSize(Pixels(model_.rect).size());
  frame2_->setGeometry(Pixels(model_.Frame2));
  frame2_->setVisible(model_.frame2_visible);
  frame1_->setGeometry(Pixels(model_.Frame1));
  frame1_->setVisible(model_.frame1_visible);
  const std::pair<QLabel*, const Label*> labels[] = {{label1_, &model_.Label1},
                                                     {label2_, &model_.Label2},
                                                     {lbl_dir_, &model_.lblDir},
                                                     {label3_, &model_.Label3},
                                                     {lbl_remain_, &model_.lblRemain}};
  for (const auto& [widget, label] : labels) {
    widget->setText(QString::fromStdString(label->caption));
    widget->setGeometry(Pixels(label->rect));
    Style(*widget, *label);
  }
  cmd_browse_->setGeometry(Pixels(model_.cmdBrowse));
  for (auto [button, label] :
       {std::pair{cmd_ok_, &model_.cmdOK}, std::pair{cmd_cancel_, &model_.cmdCancel}}) {
    button->setText(QString::fromStdString(label->caption));
    button->setFont(ToQFont(label->font));
    button->setGeometry(Pixels(label->rect));
  }
  picture1_->setGeometry(Pixels(model_.Picture1.rect));
  picture1_->update();
}

bool SelDirView::event(QEvent* e) {
  // The countdown starts when the window first shows and becomes active (without a window
  // manager it never gets activated); coming back from a message box or the folder browser
  // does not restart it.
  if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !activated_) {
    activated_ = true;
    boundary_.Guard([this] { model_.Form_Activate(); });
  }
  return QDialog::event(e);
}

bool SelDirView::eventFilter(QObject* watched, QEvent* e) {
  // Only this window's own keys: a message box or the folder browser over it keeps its keys.
  if (e->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto* key = static_cast<QKeyEvent*>(e);
    bool swallowed = false;
    boundary_.Guard([&] { swallowed = model_.Form_KeyDown(KeyCode(*key), ShiftState(*key)); });
    if (swallowed)
      return true;
    // Without a window manager nobody turns Alt+F4 into a close request.
    if (KeyCode(*key) == kKeyF4 && ShiftState(*key) == kAltMask) {
      close();
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void SelDirView::closeEvent(QCloseEvent* e) {
  bool cancelled = false;
  boundary_.Guard([&] { cancelled = model_.visible && model_.Form_QueryUnload(kUnloadFromControlMenu); });
  if (cancelled)
    e->ignore();
}

void SelDirView::reject() {
  // Esc and the close request reach the model's cancel button, never close the window directly.
  boundary_.Guard([this] {
    if (model_.visible)
      model_.cmdCancel_Click();
  });
}

}  // namespace halv::ui::qt
