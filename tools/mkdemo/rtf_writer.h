#pragma once

// Small RTF documents as the application's word processor writes them: code page 1250 with
// every character above ASCII as a \'xx escape, one font table, one colour table.

#include <string>
#include <vector>

namespace halv::mkdemo {

// A piece of a paragraph in one style. Colours index the document's colour table: 0 the
// default, 1 dark blue, 2 red, 3 grey.
struct RtfRun {
  std::string text;  // UTF-8
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int color = 0;
  int half_points = 0;  // font size; 0 keeps the document's 10 points
};

class RtfWriter {
 public:
  void Paragraph(const std::vector<RtfRun>& runs);
  // The document's bytes.
  std::string Document() const;

 private:
  std::string body_;
};

}  // namespace halv::mkdemo
