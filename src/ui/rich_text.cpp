#include "ui/rich_text.h"

namespace halv::ui {

RichText RichText::Plain(const std::string& text) {
  RichText doc;
  Paragraph paragraph;
  std::string line;
  auto flush = [&] {
    paragraph.runs.clear();
    if (!line.empty())
      paragraph.runs.push_back({line, {}});
    doc.paragraphs.push_back(paragraph);
    line.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      flush();
    } else {
      line += c;
    }
  }
  if (!line.empty() || doc.paragraphs.empty())
    flush();
  return doc;
}

std::string RichText::PlainText() const {
  std::string out;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0)
      out += "\r\n";
    for (const TextRun& run : paragraphs[i].runs)
      out += run.text;
  }
  return out;
}

}  // namespace halv::ui
