// The news document as Qt holds it for the panel: blocks, alignment and character formats.
#include "ui/qt/rich_text_render.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <vector>

#include "ui/qt/test_application.h"

namespace halv::ui::qt {
namespace {

// The fixture holds the application so that it exists before a test body touches fonts or
// documents and goes only after they are gone.
class RichTextRenderTest : public ::testing::Test {
 protected:
  // The fragments of a block, in order.
  static std::vector<QTextFragment> Fragments(const QTextBlock& block) {
    std::vector<QTextFragment> out;
    // Qt keeps neighbouring characters of equal format in one fragment, so the count shows where
    // formats change, not how many insertions were made.
    for (auto it = block.begin(); !it.atEnd(); ++it)
      out.push_back(it.fragment());
    return out;
  }

  TestApplication app_;
};

TEST_F(RichTextRenderTest, BuildsOneBlockPerParagraphWithItsFormats) {
  using Align = Paragraph::Align;
  // The four paragraphs cover each alignment once, and the third has no runs. Fields left out of a
  // format keep their defaults, so the underlined word's colour has green 0.
  const RichText doc{{
      {Align::kCenter, {{"Novinky vo verzii 3.0.6", {.font_name = "Tahoma", .size_pt = 14, .bold = true}}}},
      {Align::kLeft,
       {{"Účtovníctvo",
         {.font_name = "", .italic = true, .underline = true, .has_color = true, .red = 192, .blue = 64}},
        {" a\nsklad", {}}}},
      {Align::kJustify, {}},
      {Align::kRight, {{"ľščťžýáíé", {.font_name = "", .size_pt = 9}}}},
  }};
  QTextDocument out;
  // The default font and the old text are set first, so the checks can show that rendering drops
  // the old blocks and leaves the font to the document.
  out.setDefaultFont(QFont("Verdana", 10));
  out.setPlainText("predchádzajúci text\nsa nahradí");

  RenderRichText(doc, out);

  ASSERT_EQ(out.blockCount(), 4);
  const QTextBlock title = out.findBlockByNumber(0);
  const QTextBlock body = out.findBlockByNumber(1);
  const QTextBlock empty = out.findBlockByNumber(2);
  const QTextBlock last = out.findBlockByNumber(3);
  EXPECT_EQ(title.text(), QString("Novinky vo verzii 3.0.6"));
  // A line feed within a run becomes a line separator in the same block. As a paragraph break it
  // would have raised the count to five.
  EXPECT_EQ(body.text(), QString("Účtovníctvo a") + QChar(QChar::LineSeparator) + "sklad");
  EXPECT_EQ(empty.text(), QString());
  EXPECT_EQ(last.text(), QString("ľščťžýáíé"));
  EXPECT_EQ(title.blockFormat().alignment(), Qt::AlignHCenter);
  EXPECT_EQ(body.blockFormat().alignment(), Qt::AlignLeft);
  EXPECT_EQ(empty.blockFormat().alignment(), Qt::AlignJustify);
  EXPECT_EQ(last.blockFormat().alignment(), Qt::AlignRight);

  const std::vector<QTextFragment> title_parts = Fragments(title);
  ASSERT_EQ(title_parts.size(), 1u);
  const QTextCharFormat title_format = title_parts[0].charFormat();
  EXPECT_EQ(title_format.fontFamilies().toStringList(), QStringList{"Tahoma"});
  EXPECT_EQ(title_format.fontPointSize(), 14);
  EXPECT_EQ(title_format.fontWeight(), QFont::Bold);
  EXPECT_FALSE(title_format.fontItalic());
  // Without has_color no brush may be set at all, so that the text takes the palette's colour.
  EXPECT_FALSE(title_format.hasProperty(QTextFormat::ForegroundBrush));

  const std::vector<QTextFragment> body_parts = Fragments(body);
  ASSERT_EQ(body_parts.size(), 2u);
  const QTextCharFormat word = body_parts[0].charFormat();
  EXPECT_EQ(body_parts[0].text(), QString("Účtovníctvo"));
  EXPECT_TRUE(word.fontItalic());
  EXPECT_TRUE(word.fontUnderline());
  EXPECT_EQ(word.fontWeight(), QFont::Normal);
  EXPECT_EQ(word.foreground().color(), QColor(192, 0, 64));
  // What a run leaves at its default comes from the document.
  const QTextCharFormat rest = body_parts[1].charFormat();
  EXPECT_FALSE(rest.fontItalic());
  EXPECT_FALSE(rest.fontUnderline());
  // The test asks whether the property is there, not what it holds: only when it is absent does
  // the default Verdana 10 apply.
  EXPECT_FALSE(rest.hasProperty(QTextFormat::FontFamilies));
  EXPECT_FALSE(rest.hasProperty(QTextFormat::FontPointSize));

  const std::vector<QTextFragment> last_parts = Fragments(last);
  ASSERT_EQ(last_parts.size(), 1u);
  EXPECT_EQ(last_parts[0].charFormat().fontPointSize(), 9);
}

}  // namespace
}  // namespace halv::ui::qt
