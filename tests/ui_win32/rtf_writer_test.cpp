#include "ui/win32/rtf_writer.h"

#include <gtest/gtest.h>

#include "ui/rtf_reader.h"

namespace halv::ui::win32 {
namespace {

// What the panel shows of a document: the reader fills in the panel's font where a run had none.
RichText WithBaseFont(RichText doc, const Font& base) {
  for (Paragraph& p : doc.paragraphs) {
    for (TextRun& run : p.runs) {
      if (run.format.font_name.empty())
        run.format.font_name = base.name;
      if (run.format.size_pt == 0)
        run.format.size_pt = base.size_pt;
    }
  }
  return doc;
}

TEST(RtfWriter, WhatItWritesReadsBackAsTheDocument) {
  const Font base = {"Tahoma", 8, false};
  TextFormat bold_red;
  bold_red.bold = true;
  bold_red.has_color = true;
  bold_red.red = 200;
  TextFormat arial_italic;
  arial_italic.font_name = "Arial";
  arial_italic.size_pt = 14;
  arial_italic.italic = true;
  arial_italic.underline = true;
  const struct {
    const char* name;
    RichText doc;
  } cases[] = {
      {"plain lines",
       RichText::Plain("Pri upgrade sa vyskytli tieto chyby:\r\nclsUpg.Run: {chyba} \\ koniec")},
      {"Slovak letters beyond the code page and the BMP", RichText::Plain("Čiarový kód ľ ž € 😀 ő")},
      {"formats, alignment, breaks and tabs",
       RichText{{{Paragraph::Align::kCenter, {{"Novinky", bold_red}}},
                 {Paragraph::Align::kRight, {{"a\tb", {}}, {"riadok\nďalší", arial_italic}}},
                 {Paragraph::Align::kJustify, {{"koniec", {}}}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadRtf(WriteRtf(c.doc, base)), WithBaseFont(c.doc, base));
  }
}

}  // namespace
}  // namespace halv::ui::win32
