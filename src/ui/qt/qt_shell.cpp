#include "ui/qt/qt_shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <map>
#include <thread>

#include "ui/qt/background_view.h"
#include "ui/qt/colors.h"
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

Answer FromQt(int button, Buttons buttons) {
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
      // Closing the box answers as its cancel button would; a box without one answers OK.
      return buttons == Buttons::kOkOnly  ? Answer::kOk
             : buttons == Buttons::kYesNo ? Answer::kNo
                                          : Answer::kCancel;
  }
}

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
  }

  Answer MessageBox(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override {
    SyncViews();
    const ButtonSet set = ToQt(buttons);
    QMessageBox box(ToQt(icon), QString::fromStdString(title), QString::fromStdString(text), set.buttons,
                    ActiveView());
    box.setDefaultButton(set.default_button);
    SlovakButtonTexts(box);
    return FromQt(box.exec(), buttons);
  }

  std::string BrowseForFolder(const std::string& title) override {
    const QString folder =
        QFileDialog::getExistingDirectory(ActiveView(), QString::fromStdString(title), QString(),
                                          QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
      return "";
    return env_.WindowsPath(folder.toStdString());
  }

  void DoEvents() override {
    SyncViews();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (end_requested_)
      util::EndProgram(exit_code_);
  }

  [[noreturn]] void RunUntilEnd() override {
    SyncViews();
    while (!end_requested_) {
      QEventLoop loop;
      loop_ = &loop;
      loop.exec();
      loop_ = nullptr;
    }
    util::EndProgram(exit_code_);
  }

  void RequestEnd(int exit_code) override {
    if (!end_requested_)
      exit_code_ = exit_code;
    end_requested_ = true;
    if (loop_ != nullptr)
      loop_->quit();
  }

  int SetTimer(std::chrono::milliseconds interval, std::function<void()> callback) override {
    auto* timer = new QTimer();
    timer->setInterval(static_cast<int>(interval.count()));
    QObject::connect(timer, &QTimer::timeout, std::move(callback));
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
    auto view = std::make_unique<BackgroundView>(window, GetScreen());
    view->show();
    view->raise();
    view->activateWindow();
    views_[&window] = std::move(view);
    QCoreApplication::processEvents();
  }

  void Unload(BackgroundWindow& window) override { views_.erase(&window); }

  void ShowModal(SelDirWindow& window) override {
    SyncViews();
    SelDirView view(window, GetScreen(), ActiveView());
    window.visible = true;
    window.on_hidden = [&view] { view.done(0); };
    modal_ = &view;
    view.exec();
    modal_ = nullptr;
    window.on_hidden = nullptr;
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
  std::map<const BackgroundWindow*, std::unique_ptr<BackgroundView>> views_;
  std::map<int, QTimer*> timers_;
  int last_timer_id_ = 0;
  QEventLoop* loop_ = nullptr;
  SelDirView* modal_ = nullptr;
  bool end_requested_ = false;
  int exit_code_ = 0;
};

}  // namespace

std::unique_ptr<Shell> CreateQtShell(platform::Env& env, int& argc, char** argv) {
  return std::make_unique<QtShell>(env, argc, argv);
}

}  // namespace halv::ui::qt
