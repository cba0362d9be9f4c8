#include "ui/rtf_reader.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "ui/code_page.h"
#include "ui/utf16.h"

namespace halv::ui {
namespace {

constexpr int kDefaultCodePage = 1250;
// Word nests a few levels per table or field; anything near this is damage or an attack on
// the reader, and its contents are skipped.
constexpr std::size_t kMaxDepth = 256;
// Control words have at most 32 letters; longer runs of letters are read but cut.
constexpr std::size_t kMaxWordLength = 32;
// \fs without a parameter means RTF's default size, 12 points.
constexpr int kDefaultHalfPoints = 24;

// Destinations whose text is never shown, skipped even when a writer leaves out the \*.
constexpr std::string_view kSkippedDestinations[] = {
    // Parts of the page outside the text.
    "footer", "footerf", "footerl", "footerr", "header", "headerf", "headerl", "headerr", "footnote", "ftncn",
    "ftnsep", "ftnsepc", "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atnid",
    // Tables of the document and facts about it.
    "colorschememapping", "datastore", "defchp", "defpap", "docvar", "filetbl", "generator", "info",
    "latentstyles", "listoverridetable", "listtable", "mmathPr", "pgdsctbl", "private", "revtbl", "rsidtbl",
    "stylesheet", "template", "themedata", "xmlnstbl",
    // Inside the font table: the names for other systems.
    "falt", "panose",
    // Pictures, objects and shapes: their data, not text.
    "nonshppict", "objclass", "objdata", "pict", "shpinst",
    // Fields, bookmarks, index and list entries: instructions whose result, if any, is shown.
    "bkmkend", "bkmkstart", "datafield", "fldinst", "fname", "formfield", "pn", "rxe", "tc", "txe", "xe"};

bool IsSkippedDestination(std::string_view word) {
  return std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word) !=
         std::end(kSkippedDestinations);
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Control characters are never text in these documents (line ends are paragraph marks, a tab
// is \tab); garbage that decodes to them is dropped.
bool IsShown(char32_t c) {
  return c == U'\t' || (c >= 0x20 && !(c >= 0x7F && c <= 0x9F));
}

// The Windows code page that a font's \fcharset stands for, 0 where the document's own page
// applies (default, symbol, OEM and unknown sets).
int CharsetCodePage(int charset) {
  static constexpr std::pair<int, int> kPages[] = {
      {0, 1252},   {128, 932},  {129, 949},  {134, 936},  {136, 950},  {161, 1253}, {162, 1254},
      {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}};
  for (const auto& [set, page] : kPages) {
    if (set == charset)
      return page;
  }
  return 0;
}

enum class Destination { kBody, kSkip, kFontTable, kColorTable };

// What a group sets and its closing brace restores.
struct GroupState {
  Destination destination = Destination::kBody;
  int font = -1;        // \fN; -1 until set, then the document's default font applies
  int half_points = 0;  // \fsN; 0 for the panel's default size
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool hidden = false;
  int color = 0;            // \cfN; 0 is the automatic colour
  int fallback_length = 1;  // \ucN
  Paragraph::Align align = Paragraph::Align::kLeft;
};

struct FontEntry {
  std::string name;
  int charset = -1;
  bool complete = false;  // the name's ";" has been read
};

struct ColorEntry {
  bool defined = false;
  uint8_t red = 0, green = 0, blue = 0;
};

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

uint8_t ColorComponent(std::optional<int> param) {
  return static_cast<uint8_t>(std::clamp(param.value_or(0), 0, 255));
}

class RtfReader {
 public:
  explicit RtfReader(std::string_view in) : in_(in) {}

  RichText Read() {
    while (!done_ && pos_ < in_.size()) {
      const char c = in_[pos_++];
      switch (c) {
        case '{':
          OpenGroup();
          break;
        case '}':
          CloseGroup();
          break;
        case '\\':
          Escape();
          break;
        case '\r':
        case '\n':
          break;
        default:
          Text(c);
          break;
      }
    }
    // A document cut short keeps what it had said so far.
    FlushText();
    if (!paragraph_.runs.empty() || doc_.paragraphs.empty())
      doc_.paragraphs.push_back(std::move(paragraph_));
    return std::move(doc_);
  }

 private:
  GroupState& Top() { return stack_.back(); }
  bool Skipping() const {
    return overflow_ > 0 || stack_.empty() || stack_.back().destination == Destination::kSkip;
  }

  // Inside the fallback of \uN each text byte, \'xx and control word stands for one character
  // of the ANSI rendering that a reader who knows Unicode leaves out.
  bool ConsumeFallback() {
    if (fallback_left_ == 0)
      return false;
    --fallback_left_;
    return true;
  }

  void OpenGroup() {
    FlushText();
    fallback_left_ = 0;
    if (overflow_ > 0 || stack_.size() >= kMaxDepth) {
      ++overflow_;
      return;
    }
    stack_.push_back(stack_.empty() ? GroupState{} : stack_.back());
  }

  void CloseGroup() {
    FlushText();
    fallback_left_ = 0;
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    stack_.pop_back();
    // The document ends with its outermost group; what follows is not part of it.
    done_ = stack_.empty();
  }

  void Escape() {
    if (pos_ >= in_.size())
      return;
    if (!IsLetter(in_[pos_])) {
      Symbol(in_[pos_++]);
      return;
    }
    const std::size_t start = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_]))
      ++pos_;
    const std::string_view word = in_.substr(start, std::min(pos_ - start, kMaxWordLength));
    std::optional<int> param;
    const bool negative = pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1]);
    if (negative)
      ++pos_;
    if (pos_ < in_.size() && IsDigit(in_[pos_])) {
      int64_t value = 0;
      while (pos_ < in_.size() && IsDigit(in_[pos_])) {
        value = std::min<int64_t>(value * 10 + (in_[pos_] - '0'), INT32_MAX);
        ++pos_;
      }
      param = static_cast<int>(negative ? -value : value);
    }
    if (pos_ < in_.size() && in_[pos_] == ' ')
      ++pos_;
    Word(word, param);
  }

  void Symbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Text(c);
        break;
      case '\'':
        HexByte();
        break;
      case '*':
        if (!Skipping()) {
          FlushText();
          Top().destination = Destination::kSkip;
        }
        break;
      case '~':
        Special(U'\u00A0');
        break;
      case '_':
        Special(U'\u2011');
        break;
      case '\r':
      case '\n':
        ParagraphMark();
        break;
      default:
        // \- (optional hyphen), \: and \| show nothing.
        if (!Skipping())
          ConsumeFallback();
        break;
    }
  }

  void HexByte() {
    int value = 0;
    int digits = 0;
    while (digits < 2 && pos_ < in_.size() && text::HexDigitValue(in_[pos_]) >= 0) {
      value = value * 16 + text::HexDigitValue(in_[pos_++]);
      ++digits;
    }
    if (digits == 0 || Skipping() || ConsumeFallback())
      return;
    if (Top().destination != Destination::kColorTable)
      pending_ += static_cast<char>(value);
  }

  void Text(char c) {
    if (Skipping() || ConsumeFallback())
      return;
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
      return;
    switch (Top().destination) {
      case Destination::kFontTable:
        if (c == ';') {
          FlushText();
          if (auto it = fonts_.find(current_font_); it != fonts_.end())
            it->second.complete = true;
        } else {
          pending_ += c;
        }
        break;
      case Destination::kColorTable:
        if (c == ';') {
          colors_.push_back(color_);
          color_ = {};
        }
        break;
      default:
        pending_ += c;
        break;
    }
  }

  void Word(std::string_view word, std::optional<int> param) {
    if (word == "bin") {
      // Binary data, mostly of pictures: its bytes are not RTF, whatever they look like.
      FlushText();
      pos_ +=
          std::min<std::size_t>(static_cast<std::size_t>(std::max(param.value_or(0), 0)), in_.size() - pos_);
      return;
    }
    if (Skipping())
      return;
    FlushText();
    if (ConsumeFallback())
      return;
    if (IsSkippedDestination(word)) {
      Top().destination = Destination::kSkip;
    } else if (word == "uc") {
      Top().fallback_length = std::max(param.value_or(1), 0);
    } else if (word == "u") {
      Unicode(param.value_or(0));
    } else {
      DestinationWord(word, param);
    }
  }

  void DestinationWord(std::string_view word, std::optional<int> param) {
    switch (Top().destination) {
      case Destination::kFontTable:
        FontTableWord(word, param);
        break;
      case Destination::kColorTable:
        ColorTableWord(word, param);
        break;
      default:
        BodyWord(word, param);
        break;
    }
  }

  void FontTableWord(std::string_view word, std::optional<int> param) {
    if (word == "f") {
      current_font_ = param.value_or(0);
      fonts_[current_font_] = {};
    } else if (word == "fcharset") {
      if (auto it = fonts_.find(current_font_); it != fonts_.end())
        it->second.charset = param.value_or(0);
    }
  }

  void ColorTableWord(std::string_view word, std::optional<int> param) {
    if (word == "red") {
      color_.red = ColorComponent(param);
    } else if (word == "green") {
      color_.green = ColorComponent(param);
    } else if (word == "blue") {
      color_.blue = ColorComponent(param);
    } else {
      return;
    }
    color_.defined = true;
  }

  void BodyWord(std::string_view word, std::optional<int> param) {
    GroupState& s = Top();
    const bool on = param.value_or(1) != 0;
    if (word == "ansicpg") {
      if (param.value_or(0) > 0)
        code_page_ = *param;
    } else if (word == "deff") {
      default_font_ = param.value_or(0);
    } else if (word == "fonttbl") {
      s.destination = Destination::kFontTable;
    } else if (word == "colortbl") {
      s.destination = Destination::kColorTable;
    } else if (word == "par" || word == "row") {
      ParagraphMark();
    } else if (word == "line") {
      Append("\n");
    } else if (word == "tab" || word == "cell" || word == "nestcell") {
      Append("\t");
    } else if (const char32_t c = SpecialCharacter(word); c != 0) {
      AppendChar(c);
    } else if (word == "pard") {
      s.align = Paragraph::Align::kLeft;
    } else if (word == "ql") {
      s.align = Paragraph::Align::kLeft;
    } else if (word == "qc") {
      s.align = Paragraph::Align::kCenter;
    } else if (word == "qr") {
      s.align = Paragraph::Align::kRight;
    } else if (word == "qj" || word == "qd") {
      s.align = Paragraph::Align::kJustify;
    } else if (word == "plain") {
      s.font = -1;
      s.half_points = 0;
      s.bold = s.italic = s.underline = s.hidden = false;
      s.color = 0;
    } else if (word == "f") {
      s.font = param.value_or(0);
    } else if (word == "fs") {
      s.half_points = std::max(param.value_or(kDefaultHalfPoints), 0);
    } else if (word == "b") {
      s.bold = on;
    } else if (word == "i") {
      s.italic = on;
    } else if (word == "ulnone") {
      s.underline = false;
    } else if (word.starts_with("ul") && word != "ulc") {
      // \ul and its dotted, double, wave... kinds; \ulc is the underline's colour.
      s.underline = on;
    } else if (word == "v") {
      s.hidden = on;
    } else if (word == "cf") {
      s.color = param.value_or(0);
    }
  }

  static char32_t SpecialCharacter(std::string_view word) {
    static constexpr std::pair<std::string_view, char32_t> kCharacters[] = {
        {"bullet", U'\u2022'},    {"emdash", U'\u2014'},    {"emspace", U'\u2003'}, {"endash", U'\u2013'},
        {"enspace", U'\u2002'},   {"ldblquote", U'\u201C'}, {"lquote", U'\u2018'},  {"qmspace", U'\u2005'},
        {"rdblquote", U'\u201D'}, {"rquote", U'\u2019'},    {"zwj", U'\u200D'},     {"zwnj", U'\u200C'},
    };
    for (const auto& [name, c] : kCharacters) {
      if (name == word)
        return c;
    }
    return 0;
  }

  // \uN: a signed 16-bit UTF-16 unit; characters beyond the BMP come as two surrogates, each
  // with its own fallback.
  void Unicode(int value) {
    fallback_left_ = static_cast<std::size_t>(Top().fallback_length);
    char32_t c = static_cast<char32_t>(value < 0 ? value + 65536 : value);
    if (IsLeadSurrogate(c)) {
      Append({});  // shows a lead surrogate that no trail followed
      high_surrogate_ = c;
      return;
    }
    if (IsTrailSurrogate(c) && high_surrogate_ != 0) {
      c = Supplementary(high_surrogate_, c);
      high_surrogate_ = 0;
    } else if (IsTrailSurrogate(c) || c > 0xFFFF) {
      c = U'\uFFFD';
    }
    if (IsShown(c))
      AppendChar(c);
  }

  void Special(char32_t c) {
    if (Skipping() || ConsumeFallback())
      return;
    FlushText();
    AppendChar(c);
  }

  void ParagraphMark() {
    if (Skipping() || Top().destination != Destination::kBody)
      return;
    FlushText();
    paragraph_.align = Top().align;
    doc_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = {};
  }

  int CurrentCodePage() const {
    const GroupState& s = stack_.back();
    const int font = s.destination == Destination::kFontTable ? current_font_
                     : s.font >= 0                            ? s.font
                                                              : default_font_;
    if (auto it = fonts_.find(font); it != fonts_.end()) {
      if (const int page = CharsetCodePage(it->second.charset); page != 0)
        return page;
    }
    return code_page_;
  }

  TextFormat CurrentFormat() const {
    const GroupState& s = stack_.back();
    TextFormat format;
    if (auto it = fonts_.find(s.font >= 0 ? s.font : default_font_); it != fonts_.end())
      format.font_name = Trim(it->second.name);
    format.size_pt = s.half_points / 2.0;
    format.bold = s.bold;
    format.italic = s.italic;
    format.underline = s.underline;
    if (s.color > 0 && static_cast<std::size_t>(s.color) < colors_.size() && colors_[s.color].defined) {
      const ColorEntry& color = colors_[s.color];
      format.has_color = true;
      format.red = color.red;
      format.green = color.green;
      format.blue = color.blue;
    }
    return format;
  }

  // Bytes collected since the last control word decode together, so that a character of a
  // double-byte page written as two \'xx stays whole.
  void FlushText() {
    if (pending_.empty())
      return;
    std::u32string shown;
    for (const char32_t c : DecodeCodePage(pending_, CurrentCodePage())) {
      if (IsShown(c))
        shown += c;
    }
    pending_.clear();
    Append(text::ToUtf8(shown));
  }

  void AppendChar(char32_t c) { Append(text::ToUtf8(std::u32string(1, c))); }

  void Append(const std::string& utf8) {
    GroupState& s = Top();
    if (high_surrogate_ != 0) {
      // A lead surrogate that no trail followed.
      high_surrogate_ = 0;
      AppendChar(U'\uFFFD');
    }
    if (utf8.empty())
      return;
    if (s.destination == Destination::kFontTable) {
      if (auto it = fonts_.find(current_font_); it != fonts_.end() && !it->second.complete)
        it->second.name += utf8;
      return;
    }
    if (s.destination != Destination::kBody || s.hidden)
      return;
    paragraph_.align = s.align;
    TextFormat format = CurrentFormat();
    if (!paragraph_.runs.empty() && paragraph_.runs.back().format == format)
      paragraph_.runs.back().text += utf8;
    else
      paragraph_.runs.push_back({utf8, std::move(format)});
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  bool done_ = false;
  std::vector<GroupState> stack_;
  std::size_t overflow_ = 0;  // groups opened beyond kMaxDepth and not yet closed
  std::size_t fallback_left_ = 0;
  char32_t high_surrogate_ = 0;
  std::string pending_;  // text bytes not yet decoded
  int code_page_ = kDefaultCodePage;
  int default_font_ = -1;
  std::map<int, FontEntry> fonts_;
  int current_font_ = -1;  // the font table's entry being read
  std::vector<ColorEntry> colors_;
  ColorEntry color_;  // the colour table's entry being read
  RichText doc_;
  Paragraph paragraph_;
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A text that is no RTF shows its lines as they are, without the control characters that RTF
// text drops too.
RichText PlainDocument(const std::string& utf8) {
  std::u32string shown;
  for (const char32_t c : text::ToUtf32(utf8)) {
    if (c == U'\r' || c == U'\n' || IsShown(c))
      shown += c;
  }
  return RichText::Plain(text::ToUtf8(shown));
}

}  // namespace

RichText ReadRtf(std::string_view bytes) {
  // A byte order mark says how the text is encoded and is no part of it.
  const bool utf8 = bytes.starts_with(kUtf8Mark);
  if (utf8)
    bytes.remove_prefix(kUtf8Mark.size());
  // Editors that add a line before the document still saved an RTF document.
  const std::size_t start = std::min(bytes.find_first_not_of(" \t\r\n"), bytes.size());
  if (bytes.substr(start).starts_with("{\\rtf"))
    return RtfReader(bytes.substr(start)).Read();
  return PlainDocument(utf8 ? std::string(bytes) : text::DecodeCp1250(bytes));
}

}  // namespace halv::ui
