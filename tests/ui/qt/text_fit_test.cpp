// Every label of both windows, rendered off screen with the fonts the program asks for, holds its
// whole text: nothing is cut at the label's edge.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <climits>

#include "support/scripted_shell.h"
#include "ui/progress_bar.h"
#include "ui/qt/background_view.h"
#include "ui/qt/colors.h"
#include "ui/qt/sel_dir_view.h"
#include "ui/qt/test_application.h"
#include "ui/sel_dir_window.h"

namespace halv::ui::qt {
namespace {

const Screen kScreen{1024, 768, 15, 15};

// The labels whose text does not fit, with the room the text would need.
std::vector<std::string> ClippedLabels(const QWidget& window) {
  std::vector<std::string> clipped;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text().isEmpty() || !label->isVisibleTo(&window))
      continue;
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    const QRect needed =
        label->wordWrap()
            ? metrics.boundingRect(QRect(0, 0, room.width(), INT_MAX), Qt::TextWordWrap, label->text())
            : metrics.boundingRect(QRect(0, 0, INT_MAX, INT_MAX), 0, label->text());
    if (needed.width() > room.width() || needed.height() > room.height()) {
      clipped.push_back(label->text().toStdString() + " (" + std::to_string(needed.width()) + "×" +
                        std::to_string(needed.height()) + " in " + std::to_string(room.width()) + "×" +
                        std::to_string(room.height()) + ", " + label->font().family().toStdString() + ")");
    }
  }
  return clipped;
}

// Measures texts as the Qt shell does, so that labels that size themselves get Qt's widths.
class MeasuringShell : public testing::ScriptedShell {
 public:
  double TextWidthTwips(const Font& font, const std::string& text) override {
    return QFontMetricsF(ToQFont(font)).horizontalAdvance(QString::fromStdString(text)) *
           kScreen.twips_per_pixel_x;
  }
};

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override { shell_.screen = kScreen; }

  MeasuringShell shell_;

 private:
  TestApplication app_;
};

TEST_F(TextFitTest, ProgressWindowLabelsHoldTheirTexts) {
  BackgroundWindow model;
  model.FullScreen(kScreen);
  model.StartFileStep();
  model.fraStep.caption = "Kopírovanie súboru Halvora.exe";
  DrawProgressBar(100, model.prgPart, &model.lblStep1, &model.lblStep2, "Defragmentácia", 15, shell_);
  BackgroundView view(model, kScreen);
  view.Sync();
  view.grab();
  EXPECT_EQ(ClippedLabels(view), std::vector<std::string>{});
}

TEST_F(TextFitTest, FolderWindowLabelsAndButtonsHoldTheirTexts) {
  SelDirWindow model(shell_);
  model.lblDir.caption = "C:\\KORVEN\\Halvora";
  SelDirView view(model, kScreen, nullptr);
  view.Sync();
  view.grab();
  EXPECT_EQ(ClippedLabels(view), std::vector<std::string>{});
  for (const QPushButton* button : view.findChildren<QPushButton*>()) {
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width());
  }
}

}  // namespace
}  // namespace halv::ui::qt
