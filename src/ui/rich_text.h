#pragma once

// A rich document as the news panel shows it: paragraphs of runs that share one format.
// Toolkit-neutral; the RTF reader builds it, the views render it.

#include <cstdint>
#include <string>
#include <vector>

namespace halv::ui {

struct TextFormat {
  std::string font_name;  // "" for the panel's default font
  double size_pt = 0;     // 0 for the default size
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool has_color = false;
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const TextFormat&) const = default;
};

struct TextRun {
  std::string text;  // UTF-8
  TextFormat format;
  bool operator==(const TextRun&) const = default;
};

struct Paragraph {
  enum class Align { kLeft, kCenter, kRight, kJustify } align = Align::kLeft;
  std::vector<TextRun> runs;
  bool operator==(const Paragraph&) const = default;
};

struct RichText {
  std::vector<Paragraph> paragraphs;

  // Plain text, one paragraph per line (CR LF, CR or LF end a line).
  static RichText Plain(const std::string& text);
  // The text without formats, paragraphs joined by CR LF.
  std::string PlainText() const;
  bool operator==(const RichText&) const = default;
};

}  // namespace halv::ui
