#include "ui/qt/qt_shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <map>
#include <thread>

#include "ui/qt/background_view.h"
#include "ui/qt/colors.h"
#include "ui/qt/event_boundary.h"
#include "ui/qt/sel_dir_view.h"
#include "ui/sel_dir_window.h"
#include "util/end_program.h"

namespace halv::ui::qt {
namespace {

QMessageBox::Icon ToQt(Icon icon) {
  switch (icon) {
    case Icon::kCritical:
      return QMessageBox::Critical;
    case Icon::kQuestion:
      return QMessageBox::Question;
    case Icon::kExclamation:
      return QMessageBox::Warning;
    case Icon::kInformation:
      return QMessageBox::Information;
    case Icon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

struct ButtonSet {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton default_button;
};

ButtonSet ToQt(Buttons buttons) {
  switch (buttons) {
    case Buttons::kOkCancel:
      return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok};
    case Buttons::kAbortRetryIgnore:
      return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort};
    case Buttons::kYesNoCancel:
      return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes};
    case Buttons::kYesNo:
      return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
    case Buttons::kOkOnly:
      break;
  }
  return {QMessageBox::Ok, QMessageBox::Ok};
}

Answer FromQt(int button) {
  switch (button) {
    case QMessageBox::Ok:
      return Answer::kOk;
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    case QMessageBox::Abort:
      return Answer::kAbort;
    case QMessageBox::Retry:
      return Answer::kRetry;
    case QMessageBox::Ignore:
      return Answer::kIgnore;
    default:
      return Answer::kCancel;
  }
}

// Esc and a close request (the close box, Alt+F4) mean what they mean on the system's own boxes:
// Cancel, or OK on a box with OK alone. A box with neither, such as Yes/No, must be answered.
bool CanEscape(Buttons buttons) {
  return buttons == Buttons::kOkOnly || buttons == Buttons::kOkCancel || buttons == Buttons::kYesNoCancel;
}

class SystemMessageBox final : public QMessageBox {
 public:
  SystemMessageBox(ui::Icon icon, const std::string& text, const std::string& title, Buttons buttons,
                   QWidget* owner)
      : QMessageBox(ToQt(icon), QString::fromStdString(title), QString::fromStdString(text),
                    ToQt(buttons).buttons, owner),
        can_escape_(CanEscape(buttons)) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // Without a window manager nobody turns Alt+F4 into a close request.
    if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::AltModifier) {
      close();
      return;
    }
    if (!can_escape_ && e->matches(QKeySequence::Cancel))
      return;
    QMessageBox::keyPressEvent(e);
  }

  void closeEvent(QCloseEvent* e) override {
    if (!can_escape_) {
      e->ignore();
      return;
    }
    QMessageBox::closeEvent(e);
  }

 private:
  bool can_escape_;
};

// The buttons speak the language of the program's texts, as on the Slovak systems it was made for.
void SlovakButtonTexts(QMessageBox& box) {
  static const std::pair<QMessageBox::StandardButton, const char*> kTexts[] = {
      {QMessageBox::Ok, "OK"},
      {QMessageBox::Cancel, "Zrušiť"},
      {QMessageBox::Yes, "&Áno"},
      {QMessageBox::No, "&Nie"},
      {QMessageBox::Abort, "&Prerušiť"},
      {QMessageBox::Retry, "&Opakovať"},
      {QMessageBox::Ignore, "&Ignorovať"},
  };
  for (const auto& [button, text] : kTexts) {
    if (QAbstractButton* b = box.button(button))
      b->setText(QString::fromUtf8(text));
  }
}

class QtShell final : public Shell {
 public:
  QtShell(platform::Env& env, int& argc, char** argv) : env_(env), app_(argc, argv) {}

  ~QtShell() override {
    for (auto& [id, timer] : timers_)
      delete timer;
    views_.clear();
    // Killed timers go by deleteLater, since a timer may be killed from its own handler; those
    // still waiting when no loop runs again are deleted here, before the application goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  Answer MessageBox(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override {
    SyncViews();
    SystemMessageBox box(icon, text, title, buttons, ActiveView());
    box.setDefaultButton(ToQt(buttons).default_button);
    SlovakButtonTexts(box);
    return FromQt(boundary_.Exec(box));
  }

  std::string BrowseForFolder(const std::string& title) override {
    QFileDialog dialog(ActiveView(), QString::fromStdString(title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (boundary_.Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return "";
    return env_.WindowsPath(dialog.selectedFiles().constFirst().toStdString());
  }

  void DoEvents() override {
    SyncViews();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    boundary_.ThrowKept();
  }

  [[noreturn]] void RunUntilEnd() override {
    SyncViews();
    for (;;) {
      QEventLoop loop;
      boundary_.Exec(loop);
    }
  }

  void RequestEnd(int exit_code) override {
    boundary_.Keep(std::make_exception_ptr(util::ProgramEnd{exit_code}));
  }

  int SetTimer(std::chrono::milliseconds interval, std::function<void()> callback) override {
    auto* timer = new QTimer();
    timer->setInterval(static_cast<int>(interval.count()));
    QObject::connect(timer, &QTimer::timeout,
                     [this, callback = std::move(callback)] { boundary_.Guard(callback); });
    timer->start();
    const int id = ++last_timer_id_;
    timers_[id] = timer;
    return id;
  }

  void KillTimer(int id) override {
    auto it = timers_.find(id);
    if (it == timers_.end())
      return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
  }

  void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }

  void Beep() override { QApplication::beep(); }

  Screen GetScreen() override {
    Screen s;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      s.width_px = screen->geometry().width();
      s.height_px = screen->geometry().height();
      s.twips_per_pixel_x =
          std::max(1, static_cast<int>(std::lround(1440.0 / screen->logicalDotsPerInchX())));
      s.twips_per_pixel_y =
          std::max(1, static_cast<int>(std::lround(1440.0 / screen->logicalDotsPerInchY())));
    }
    return s;
  }

  double TextWidthTwips(const Font& font, const std::string& text) override {
    const QFontMetricsF metrics(ToQFont(font));
    return metrics.horizontalAdvance(QString::fromStdString(text)) * GetScreen().twips_per_pixel_x;
  }

  bool CanPaintGradient() override { return true; }

  void Show(BackgroundWindow& window) override {
    auto view = std::make_unique<BackgroundView>(window, GetScreen(), boundary_);
    view->show();
    view->raise();
    view->activateWindow();
    views_[&window] = std::move(view);
    QCoreApplication::processEvents();
  }

  void Unload(BackgroundWindow& window) override { views_.erase(&window); }

  void ShowModal(SelDirWindow& window) override {
    SyncViews();
    SelDirView view(window, GetScreen(), ActiveView(), boundary_);
    window.visible = true;
    window.on_hidden = [&view] { view.done(0); };
    modal_ = &view;
    const auto forget = qScopeGuard([&] {
      modal_ = nullptr;
      window.on_hidden = nullptr;
    });
    boundary_.Exec(view);
  }

 private:
  void SyncViews() {
    for (auto& [model, view] : views_)
      view->Sync();
    if (modal_ != nullptr)
      modal_->Sync();
  }

  // The window that boxes and browsers belong to: the modal window when one shows.
  QWidget* ActiveView() const {
    if (modal_ != nullptr)
      return modal_;
    return views_.empty() ? nullptr : views_.begin()->second.get();
  }

  platform::Env& env_;
  QApplication app_;
  EventBoundary boundary_;
  std::map<const BackgroundWindow*, std::unique_ptr<BackgroundView>> views_;
  std::map<int, QTimer*> timers_;
  int last_timer_id_ = 0;
  SelDirView* modal_ = nullptr;
};

}  // namespace

std::unique_ptr<Shell> CreateQtShell(platform::Env& env, int& argc, char** argv) {
  return std::make_unique<QtShell>(env, argc, argv);
}

}  // namespace halv::ui::qt
