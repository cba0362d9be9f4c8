#include "ui/qt/qt_shell.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <map>
#include <thread>

#include "ui/qt/background_view.h"
#include "ui/qt/colors.h"
#include "ui/qt/event_boundary.h"
#include "ui/qt/held_input.h"
#include "ui/qt/program_thread.h"
#include "ui/qt/sel_dir_view.h"
#include "ui/qt/shell_application.h"
#include "ui/qt/system_message_box.h"
#include "ui/sel_dir_window.h"
#include "util/end_program.h"

namespace halv::ui::qt {
namespace {

Screen MeasureScreen() {
  Screen s;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    s.width_px = screen->geometry().width();
    s.height_px = screen->geometry().height();
    s.twips_per_pixel_x = std::max(1, static_cast<int>(std::lround(1440.0 / screen->logicalDotsPerInchX())));
    s.twips_per_pixel_y = std::max(1, static_cast<int>(std::lround(1440.0 / screen->logicalDotsPerInchY())));
  }
  return s;
}

// The events whose handlers run the code of a window's model: the keys (the window sees them
// before its controls), a close request and the activation. A key's release and a deactivation
// stay with them so that the widgets see each key and each activation change in order.
bool ReachesModel(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Close:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      return true;
    default:
      return false;
  }
}

// Every call of the program runs on the window's thread (ProgramThread): the models are read and
// changed there only while the program waits for such a call.
class QtShell final : public WindowShell {
 public:
  QtShell(platform::Env& env, int& argc, char** argv)
      : env_(env), app_(argc, argv), thread_(app_), screen_(MeasureScreen()) {
    app_.hold = [this](QObject& receiver, QEvent& e) { return Hold(receiver, e); };
  }

  ~QtShell() override {
    app_.hold = nullptr;
    for (auto& [id, timer] : timers_)
      delete timer.qt;
    views_.clear();
    // Killed timers go by deleteLater, since a timer may be killed from its own handler; those
    // still waiting when no loop runs again are deleted here, before the application goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  int RunProgram(const std::function<int()>& program) override {
    const auto forget = qScopeGuard([this] { held_.Clear(); });
    return thread_.Run(program);
  }

  Answer MessageBox(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override {
    return thread_.Call([&] {
      SyncViews();
      DeliverHeld();
      SystemMessageBox box(icon, text, title, buttons, ActiveView());
      return SystemMessageBox::AnswerOf(boundary_.Exec(box));
    });
  }

  std::string BrowseForFolder(const std::string& title) override {
    return thread_.Call([&]() -> std::string {
      DeliverHeld();
      QFileDialog dialog(ActiveView(), QString::fromStdString(title));
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
      if (boundary_.Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return "";
      return env_.WindowsPath(dialog.selectedFiles().constFirst().toStdString());
    });
  }

  void DoEvents() override {
    // The window's thread serves its loop all the time; the program's pass needs only what the
    // loop could not do without the models.
    const bool from_program = !thread_.OnWindowThread();
    thread_.Call([&] {
      SyncViews();
      DeliverHeld();
      if (!from_program)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
      boundary_.ThrowKept();
    });
  }

  [[noreturn]] void RunUntilEnd() override {
    // The loop returns only by throwing what ended it, so Carry always has an error to give.
    std::rethrow_exception(thread_.Carry([this] {
      SyncViews();
      DeliverHeld();
      for (;;) {
        QEventLoop loop;
        boundary_.Exec(loop);
      }
    }));
  }

  void RequestEnd(int exit_code) override {
    thread_.Call([&] { boundary_.Keep(std::make_exception_ptr(util::ProgramEnd{exit_code})); });
  }

  int SetTimer(std::chrono::milliseconds interval, std::function<void()> callback) override {
    return thread_.Call([&] {
      const int id = ++last_timer_id_;
      auto* timer = new QTimer();
      timer->setInterval(static_cast<int>(interval.count()));
      QObject::connect(timer, &QTimer::timeout, [this, id] { Tick(id); });
      timer->start();
      timers_[id] = {timer, std::make_shared<const std::function<void()>>(std::move(callback))};
      return id;
    });
  }

  void KillTimer(int id) override {
    thread_.Call([&] {
      held_.DropTick(id);
      auto it = timers_.find(id);
      if (it == timers_.end())
        return;
      it->second.qt->stop();
      it->second.qt->deleteLater();
      timers_.erase(it);
    });
  }

  void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }

  void Beep() override {
    thread_.Call([] { QApplication::beep(); });
  }

  Screen GetScreen() override {
    // The program's thread takes the screen as the window's thread saw it last; the screen is not
    // one of Qt's objects that any thread may ask.
    if (thread_.OnWindowThread() && thread_.WindowOwnsModels())
      screen_ = MeasureScreen();
    return screen_;
  }

  double TextWidthTwips(const Font& font, const std::string& text) override {
    return thread_.Call([&] {
      const QFontMetricsF metrics(ToQFont(font));
      return metrics.horizontalAdvance(QString::fromStdString(text)) * GetScreen().twips_per_pixel_x;
    });
  }

  bool CanPaintGradient() override { return true; }

  void Show(BackgroundWindow& window) override {
    thread_.Call([&] {
      auto view = std::make_unique<BackgroundView>(window, GetScreen(), boundary_);
      view->show();
      view->raise();
      view->activateWindow();
      views_[&window] = std::move(view);
      QCoreApplication::processEvents();
    });
  }

  void Unload(BackgroundWindow& window) override {
    thread_.Call([&] { views_.erase(&window); });
  }

  void ShowModal(SelDirWindow& window) override {
    thread_.Call([&] {
      SyncViews();
      DeliverHeld();
      SelDirView view(window, GetScreen(), ActiveView(), boundary_);
      window.visible = true;
      window.on_hidden = [&view] { view.done(0); };
      modal_ = &view;
      const auto forget = qScopeGuard([&] {
        modal_ = nullptr;
        window.on_hidden = nullptr;
      });
      boundary_.Exec(view);
    });
  }

 private:
  struct Timer {
    QTimer* qt;
    // Shared, so that a handler that kills its own timer keeps running.
    std::shared_ptr<const std::function<void()>> callback;
  };

  // While the program's thread owns the models, an event that would run a model's code is kept
  // for the program's next pass of the message loop instead.
  bool Hold(QObject& receiver, QEvent& e) {
    if (!thread_.OnWindowThread() || thread_.WindowOwnsModels() || !ReachesModel(e.type()) ||
        !receiver.isWidgetType() || !ShowsView(static_cast<QWidget&>(receiver).window()))
      return false;
    held_.KeepEvent(receiver, e);
    // The window stays until its model has answered the request.
    if (e.type() == QEvent::Close)
      e.ignore();
    return true;
  }

  void Tick(int id) {
    if (!thread_.WindowOwnsModels()) {
      held_.KeepTick(id);
      return;
    }
    RunTick(id);
  }

  void RunTick(int id) {
    const auto it = timers_.find(id);
    if (it == timers_.end())
      return;
    const std::shared_ptr<const std::function<void()>> callback = it->second.callback;
    boundary_.Guard(*callback);
  }

  void DeliverHeld() {
    held_.Deliver([this](int id) { RunTick(id); });
  }

  void SyncViews() {
    for (auto& [model, view] : views_)
      view->Sync();
    if (modal_ != nullptr)
      modal_->Sync();
  }

  bool ShowsView(const QWidget* window) const {
    for (const auto& [model, view] : views_) {
      if (view.get() == window)
        return true;
    }
    return false;
  }

  // The window that boxes and browsers belong to: the modal window when one shows.
  QWidget* ActiveView() const {
    if (modal_ != nullptr)
      return modal_;
    return views_.empty() ? nullptr : views_.begin()->second.get();
  }

  platform::Env& env_;
  ShellApplication app_;
  ProgramThread thread_;
  EventBoundary boundary_;
  HeldInput held_;
  Screen screen_;
  std::map<const BackgroundWindow*, std::unique_ptr<BackgroundView>> views_;
  std::map<int, Timer> timers_;
  int last_timer_id_ = 0;
  SelDirView* modal_ = nullptr;
};

}  // namespace

std::unique_ptr<WindowShell> CreateQtShell(platform::Env& env, int& argc, char** argv) {
  return std::make_unique<QtShell>(env, argc, argv);
}

}  // namespace halv::ui::qt
