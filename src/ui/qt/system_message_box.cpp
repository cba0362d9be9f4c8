#include "ui/qt/system_message_box.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <utility>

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

bool CanEscape(Buttons buttons) {
  return buttons == Buttons::kOkOnly || buttons == Buttons::kOkCancel || buttons == Buttons::kYesNoCancel;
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

}  // namespace

SystemMessageBox::SystemMessageBox(ui::Icon icon, const std::string& text, const std::string& title,
                                   Buttons buttons, QWidget* owner)
    : QMessageBox(ToQt(icon), QString::fromStdString(title), QString::fromStdString(text),
                  ToQt(buttons).buttons, owner),
      can_escape_(CanEscape(buttons)) {
  setDefaultButton(ToQt(buttons).default_button);
  SlovakButtonTexts(*this);
}

Answer SystemMessageBox::AnswerOf(int result) {
  switch (result) {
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

void SystemMessageBox::keyPressEvent(QKeyEvent* e) {
  // Without a window manager nobody turns Alt+F4 into a close request.
  if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::AltModifier) {
    close();
    return;
  }
  if (!can_escape_ && e->matches(QKeySequence::Cancel))
    return;
  QMessageBox::keyPressEvent(e);
}

void SystemMessageBox::closeEvent(QCloseEvent* e) {
  if (!can_escape_) {
    e->ignore();
    return;
  }
  QMessageBox::closeEvent(e);
}

}  // namespace halv::ui::qt
