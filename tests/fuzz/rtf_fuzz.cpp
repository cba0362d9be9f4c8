// The RTF reader of the news panel. Beyond not crashing (it never throws): what it reads is text
// that can be shown — valid UTF-8 without control characters but tabs and line breaks, no empty
// runs, no two neighbouring runs of one format — and that document, written again as RTF, reads
// back as the same document, so nothing the reader keeps depends on how the input spelled it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/text.h"
#include "ui/rtf_reader.h"

namespace {

using halv::ui::Paragraph;
using halv::ui::RichText;
using halv::ui::TextFormat;

void CheckShowable(const RichText& doc) {
  for (const Paragraph& paragraph : doc.paragraphs) {
    for (std::size_t i = 0; i < paragraph.runs.size(); ++i) {
      const std::string& text = paragraph.runs[i].text;
      if (text.empty() || (i > 0 && paragraph.runs[i - 1].format == paragraph.runs[i].format))
        std::abort();
      if (halv::text::ToUtf8(halv::text::ToUtf32(text)) != text)
        std::abort();  // not valid UTF-8
      for (char32_t c : halv::text::ToUtf32(text)) {
        if ((c < 0x20 && c != U'\t' && c != U'\n') || c == 0x7F)
          std::abort();
      }
    }
  }
}

// Text as RTF writes it: ASCII as it is, the rest as \u escapes of UTF-16 code units. A font
// name takes no control words, so the control characters in one are written as their bytes.
void AppendText(std::string& rtf, const std::string& utf8, bool font_name = false) {
  for (char32_t c : halv::text::ToUtf32(utf8)) {
    if (font_name && c < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      rtf += "\\'";
      rtf += kHex[c >> 4];
      rtf += kHex[c & 0xF];
    } else if (c == U'\\' || c == U'{' || c == U'}') {
      rtf += '\\';
      rtf += static_cast<char>(c);
    } else if (c == U'\n') {
      rtf += "\\line ";
    } else if (c == U'\t') {
      rtf += "\\tab ";
    } else if (c < 0x80) {
      rtf += static_cast<char>(c);
    } else if (c < 0x10000) {
      rtf += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
    } else {
      const char32_t v = c - 0x10000;
      rtf += "\\u" + std::to_string(static_cast<int16_t>(0xD800 + (v >> 10))) + "?";
      rtf += "\\u" + std::to_string(static_cast<int16_t>(0xDC00 + (v & 0x3FF))) + "?";
    }
  }
}

std::string WriteRtf(const RichText& doc) {
  std::map<std::string, int> fonts;
  std::map<std::tuple<int, int, int>, int> colors;
  for (const Paragraph& paragraph : doc.paragraphs) {
    for (const auto& run : paragraph.runs) {
      if (!run.format.font_name.empty())
        fonts.emplace(run.format.font_name, static_cast<int>(fonts.size()));
      if (run.format.has_color)
        colors.emplace(std::make_tuple(run.format.red, run.format.green, run.format.blue),
                       static_cast<int>(colors.size()) + 1);
    }
  }
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1250\\uc1{\\fonttbl";
  for (const auto& [name, number] : fonts) {
    rtf += "{\\f" + std::to_string(number) + " ";
    AppendText(rtf, name, true);
    rtf += ";}";
  }
  std::map<int, std::tuple<int, int, int>> color_table;
  for (const auto& [rgb, number] : colors)
    color_table.emplace(number, rgb);
  rtf += "}{\\colortbl;";
  for (const auto& [number, rgb] : color_table) {
    rtf += "\\red" + std::to_string(std::get<0>(rgb)) + "\\green" + std::to_string(std::get<1>(rgb)) +
           "\\blue" + std::to_string(std::get<2>(rgb)) + ";";
  }
  rtf += "}\n";
  static constexpr std::string_view kAlign[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
  for (const Paragraph& paragraph : doc.paragraphs) {
    rtf += "\\pard";
    rtf += kAlign[static_cast<int>(paragraph.align)];
    for (const auto& run : paragraph.runs) {
      const TextFormat& f = run.format;
      rtf += "{\\plain";
      if (!f.font_name.empty())
        rtf += "\\f" + std::to_string(fonts.at(f.font_name));
      if (f.size_pt > 0)
        rtf += "\\fs" + std::to_string(static_cast<long long>(f.size_pt * 2));
      if (f.bold)
        rtf += "\\b";
      if (f.italic)
        rtf += "\\i";
      if (f.underline)
        rtf += "\\ul";
      if (f.has_color)
        rtf += "\\cf" + std::to_string(colors.at(std::make_tuple(f.red, f.green, f.blue)));
      rtf += " ";
      AppendText(rtf, run.text);
      rtf += "}";
    }
    rtf += "\\par\n";
  }
  return rtf + "}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const RichText doc = halv::ui::ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckShowable(doc);
  if (halv::ui::ReadRtf(WriteRtf(doc)) != doc)
    std::abort();
  return 0;
}
