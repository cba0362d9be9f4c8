/*
 * Builds RTF text in call order: Paragraph appends finished markup to body_, and Document wraps
 * what has gathered so far in header, tables and closing brace without changing it.
 */
#include "mkdemo/rtf_writer.h"

#include <cstdio>

#include "platform/text.h"

namespace halv::mkdemo {
namespace {

std::string Escaped(const std::string& utf8) {
  std::string out;
  // Encoding comes first so that each non-ASCII character is one byte: "á" becomes 0xE1 and is
  // written as \'e1.
  for (const char c : text::EncodeCp1250(utf8)) {
    // Where char is signed, 0xE1 would be negative and fail the 0x80 test.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += c;
    } else if (byte >= 0x80) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\'%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void RtfWriter::Paragraph(const std::vector<RtfRun>& runs) {
  body_ += "\\pard\\sa120";
  for (const RtfRun& run : runs) {
    std::string controls;
    if (run.bold)
      controls += "\\b";
    if (run.italic)
      controls += "\\i";
    if (run.underline)
      controls += "\\ul";
    if (run.color != 0)
      controls += "\\cf" + std::to_string(run.color);
    // RTF counts sizes in half points, so 24 gives 12-point text; the group's braces end the run's
    // style.
    if (run.half_points != 0)
      controls += "\\fs" + std::to_string(run.half_points);
    // A blank ends a control word; with no control word before it, it would be text.
    body_ += "{" + controls + (controls.empty() ? "" : " ") + Escaped(run.text) + "}";
  }
  body_ += "\\par\r\n";
}

std::string RtfWriter::Document() const {
  return "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1051"
         "{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}{\\f1\\froman\\fcharset238 Times New Roman;}}\r\n"
         "{\\colortbl ;\\red0\\green0\\blue128;\\red192\\green0\\blue0;\\red96\\green96\\blue96;}\r\n"
         "\\viewkind4\\uc1\\f0\\fs20\r\n" +
         body_ + "}\r\n";
}

}  // namespace halv::mkdemo
