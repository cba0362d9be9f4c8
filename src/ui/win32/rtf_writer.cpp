/*
 * Builds the RTF body first and the header afterwards, because the font and colour tables are
 * complete only once the runs have been visited. IndexOf hands out table positions as runs name
 * fonts and colours, and AppendText escapes the text. The result puts the tables before the body,
 * where a reader needs them.
 */
#include "ui/win32/rtf_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text.h"

namespace halv::ui::win32 {
namespace {

// The index of `value` in `list`, added at the end when missing.
template <typename T>
std::size_t IndexOf(std::vector<T>& list, const T& value) {
  const auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end())
    return static_cast<std::size_t>(it - list.begin());
  list.push_back(value);
  return list.size() - 1;
}

void AppendText(std::string& out, const std::string& utf8) {
  // Control characters other than newline and tab match no branch and are dropped.
  for (const char32_t c : text::ToUtf32(utf8)) {
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      // The space ends the control word and is not shown; without it a following letter would join
      // the word.
      out += "\\line ";
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c >= 0x20 && c < 0x80) {
      out += static_cast<char>(c);
    } else if (c > 0xFFFF) {
      // RTF's \u takes UTF-16 units, as signed 16-bit numbers.
      const char32_t v = c - 0x10000;
      for (const char32_t unit : {0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)})
        out += "\\u" + std::to_string(static_cast<int>(unit) - 65536) + " ";
    } else if (c >= 0x80) {
      out += "\\u" + std::to_string(c >= 0x8000 ? static_cast<int>(c) - 65536 : static_cast<int>(c)) + " ";
    }
  }
}

const char* AlignWord(Paragraph::Align align) {
  switch (align) {
    case Paragraph::Align::kCenter:
      return "\\qc";
    case Paragraph::Align::kRight:
      return "\\qr";
    case Paragraph::Align::kJustify:
      return "\\qj";
    case Paragraph::Align::kLeft:
      break;
  }
  return "\\ql";
}

}  // namespace

std::string WriteRtf(const RichText& document, const Font& base) {
  // Index 0 is the base font, which \deff0 and runs without a font name refer to.
  std::vector<std::string> fonts = {base.name};
  std::vector<uint32_t> colors;
  std::string body;
  for (std::size_t i = 0; i < document.paragraphs.size(); ++i) {
    const Paragraph& paragraph = document.paragraphs[i];
    if (i > 0)
      body += "\\par\n";
    // Resets the paragraph's properties, which would otherwise carry over from the one before.
    body += "\\pard";
    body += AlignWord(paragraph.align);
    body += ' ';
    for (const TextRun& run : paragraph.runs) {
      const TextFormat& f = run.format;
      const std::size_t font = f.font_name.empty() ? 0 : IndexOf(fonts, f.font_name);
      const double size = f.size_pt > 0 ? f.size_pt : base.size_pt;
      // \fs counts half points, so 10.5 points become \fs21. The braces confine the formatting to
      // this run.
      body += "{\\f" + std::to_string(font) + "\\fs" + std::to_string(std::lround(size * 2));
      if (f.bold)
        body += "\\b";
      if (f.italic)
        body += "\\i";
      if (f.underline)
        body += "\\ul";
      if (f.has_color) {
        const uint32_t rgb = (uint32_t{f.red} << 16) | (uint32_t{f.green} << 8) | f.blue;
        // Entry 0 of the colour table is the empty one, the default colour, so the first colour
        // listed is \cf1.
        body += "\\cf" + std::to_string(IndexOf(colors, rgb) + 1);
      }
      body += ' ';
      AppendText(body, run.text);
      body += '}';
    }
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1250\\uc0\\deff0{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fcharset238 ";
    AppendText(out, fonts[i]);
    out += ";}";
  }
  out += "}{\\colortbl ;";
  for (const uint32_t rgb : colors) {
    out += "\\red" + std::to_string(rgb >> 16) + "\\green" + std::to_string((rgb >> 8) & 0xFF) + "\\blue" +
           std::to_string(rgb & 0xFF) + ";";
  }
  out += "}\n" + body + "}";
  return out;
}

}  // namespace halv::ui::win32
