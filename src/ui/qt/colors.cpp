/*
 * Translates the model's colours and fonts for Qt; system colours are looked up in the
 * application's palette at each call.
 */
#include "ui/qt/colors.h"

#include <QApplication>
#include <QPalette>

#include "ui/qt/font_aliases.h"

namespace halv::ui::qt {

QColor ToQColor(Bgr color) {
  const QPalette palette = QApplication::palette();
  switch (color) {
    case kSysWindowBackground:
      return palette.color(QPalette::Base);
    case kSysWindowText:
      return palette.color(QPalette::Text);
    case kSysHighlight:
      return palette.color(QPalette::Highlight);
    case kSysHighlightText:
      return palette.color(QPalette::HighlightedText);
    default:
      // Red is the lowest byte: 0x88AEFF gives red 255, green 174, blue 136.
      return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                    static_cast<int>((color >> 16) & 0xFF));
  }
}

QFont ToQFont(const Font& font) {
  // Must come before the QFont, whose family the aliases may replace.
  LoadFontAliases();
  QFont f(QString::fromStdString(font.name));
  f.setPointSizeF(font.size_pt);
  f.setBold(font.bold);
  return f;
}

}  // namespace halv::ui::qt
