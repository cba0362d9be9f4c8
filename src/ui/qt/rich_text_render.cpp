#include "ui/qt/rich_text_render.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace halv::ui::qt {
namespace {

Qt::Alignment ToQt(Paragraph::Align align) {
  switch (align) {
    case Paragraph::Align::kCenter:
      return Qt::AlignHCenter;
    case Paragraph::Align::kRight:
      return Qt::AlignRight;
    case Paragraph::Align::kJustify:
      return Qt::AlignJustify;
    case Paragraph::Align::kLeft:
      break;
  }
  return Qt::AlignLeft;
}

QTextCharFormat ToQt(const TextFormat& format) {
  QTextCharFormat out;
  if (!format.font_name.empty())
    out.setFontFamilies(QStringList{QString::fromStdString(format.font_name)});
  if (format.size_pt > 0)
    out.setFontPointSize(format.size_pt);
  out.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
  out.setFontItalic(format.italic);
  out.setFontUnderline(format.underline);
  if (format.has_color)
    out.setForeground(QColor(format.red, format.green, format.blue));
  return out;
}

}  // namespace

void RenderRichText(const RichText& doc, QTextDocument& out) {
  out.clear();
  QTextCursor cursor(&out);
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
    const Paragraph& paragraph = doc.paragraphs[i];
    QTextBlockFormat block;
    block.setAlignment(ToQt(paragraph.align));
    if (i == 0)
      cursor.setBlockFormat(block);
    else
      cursor.insertBlock(block);
    for (const TextRun& run : paragraph.runs) {
      // insertText would turn "\n" into a new block; within a paragraph it is a line break.
      QString text = QString::fromStdString(run.text);
      text.replace(QChar(u'\n'), QChar(QChar::LineSeparator));
      cursor.insertText(text, ToQt(run.format));
    }
  }
}

}  // namespace halv::ui::qt
