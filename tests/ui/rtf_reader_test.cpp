// The news panel's RTF reader on documents as WordPad, Word and LibreOffice save them, and on
// damaged ones.
#include "ui/rtf_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/text.h"

namespace halv::ui {

// Failures show the document's structure rather than its bytes.
void PrintTo(const RichText& doc, std::ostream* os) {
  for (const Paragraph& paragraph : doc.paragraphs) {
    *os << "\n  paragraph align=" << static_cast<int>(paragraph.align);
    for (const TextRun& run : paragraph.runs) {
      const TextFormat& f = run.format;
      *os << "\n    \"" << run.text << "\" font=\"" << f.font_name << "\" size=" << f.size_pt
          << (f.bold ? " bold" : "") << (f.italic ? " italic" : "") << (f.underline ? " underline" : "");
      // The colour counts only with this flag. The int{} makes each component print as a number
      // even if its type is a character type.
      if (f.has_color)
        *os << " rgb=" << int{f.red} << "," << int{f.green} << "," << int{f.blue};
    }
  }
}

namespace {

using Align = Paragraph::Align;

// The start of a WordPad document on a Slovak system, with fonts of several character sets.
constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0\\nouicompat\\deflang1051{\\fonttbl{\\f0\\fswiss\\fcharset238 Calibri;}"
    "{\\f1\\fswiss\\fcharset238 Tahoma;}{\\f2\\froman\\fcharset204 Times New Roman Cyr;}"
    "{\\f3\\fnil\\fcharset0 Arial;}{\\f4\\fnil\\fcharset161 Arial Greek;}{\\f5\\fnil\\fcharset162 Arial Tur;}"
    "{\\f6\\fnil\\fcharset186 Arial Baltic;}}\r\n"
    "{\\colortbl ;\\red192\\green0\\blue0;\\red0\\green112\\blue192;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n\\pard ";

// The space that ends the header closes the control word \pard and is not text, so the body starts
// the first paragraph. The brace added here closes the group that the header opened.
std::string Doc(std::string_view body) {
  return std::string(kHeader) + std::string(body) + "\r\n}\r\n";
}

// What text gets when the body sets nothing: \deff0 selects font 0 of the header, and the size
// stays at the default of TextFormat because the header has no \fs.
const TextFormat kCalibri{.font_name = "Calibri"};

TEST(RtfReaderTest, ReadsTheDocumentsOfEachWordProcessor) {
  struct Case {
    const char* writer;
    std::string rtf;
    // Paragraphs are joined with CR LF. The \par that ends the last one adds no empty paragraph,
    // so none of the texts ends in a line break.
    std::string plain;
    // RTF gives sizes in half points: \fs28 in the WordPad document is 14 points, \fs22 in Word's
    // is 11 and \fs24 in LibreOffice's is 12.
    TextFormat first_format;
    Align first_align;
  };
  const Case cases[] = {
      {"WordPad",
       R"({\rtf1\ansi\ansicpg1250\deff0\nouicompat\deflang1051{\fonttbl{\f0\fnil\fcharset238 Calibri;}{\f1\fnil\fcharset0 Calibri;}}
{\colortbl ;\red192\green0\blue0;}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
\pard\sa200\sl276\slmult1\qc\b\f0\fs28\lang27 Novinky vo verzii 3.0.6\b0\fs22\par
\pard\sa200\sl276\slmult1 Modul \i\'da\'e8tovn\'edctvo\i0  m\'e1 nov\'fd export.\par
{\pntext\f0 1.\tab}\cf1 Pozor:\cf0  zme\'f2te heslo \u8364?\par
\f1\lang1033 Text\f0\lang27\par
}
)",
       "Novinky vo verzii 3.0.6\r\nModul Účtovníctvo má nový export.\r\n1.\tPozor: zmeňte heslo €\r\nText",
       {.font_name = "Calibri", .size_pt = 14, .bold = true},
       Align::kCenter},
      {"Word",
       R"rtf({\rtf1\adeflang1025\ansi\ansicpg1250\uc1\adeff31507\deff0\stshfdbch31505\stshfloch31506\deflang1051\deflangfe1051{\fonttbl{\f0\fbidi \froman\fcharset238\fprq2{\*\panose 02020603050405020304}Times New Roman;}
{\f37\fbidi \fswiss\fcharset238\fprq2{\*\panose 020f0502020204030204}Calibri;}{\flomajor\f31500\fbidi \froman\fcharset238\fprq2{\*\panose 02020603050405020304}Times New Roman;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;}{\*\defchp \f31506\fs22\lang1051\langfe1033 }{\*\defpap \ql \li0\ri0\sa160\sl259\slmult1\widctlpar }\noqfpromote {\stylesheet{\ql \li0\ri0\sa160\sl259\slmult1\widctlpar\rtlch\fcs1 \af0\afs22\alang1025 \ltrch\fcs0 \f31506\fs22\lang1051\snext0 \sqformat \spriority0 Normal;}{\*\cs10 \additive \ssemihidden Default Paragraph Font;}}
{\*\rsidtbl \rsid1473313\rsid6640498}{\mmathPr\mmathFont34\mbrkBin0}{\info{\author Jana Nov\'e1kov\'e1}{\operator Jana}{\creatim\yr2024\mo3\dy12\hr9\min5}{\version2}}
\paperw11906\paperh16838\margl1417\margr1417\margt1417\margb1417\gutter0\ltrsect \widowctrl\ftnbj\aenddoc\hyphhotz425\nouicompat \fet0{\*\wgrffmtfilter 2450}\nofeaturethrottle1{\*\ftnsep \ltrpar \pard\plain \ltrpar\ql \li0\ri0\widctlpar {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid6640498 \chftnsep 
\par }}\ltrpar \sectd \ltrsect\linex0\headery708\footery708\colsx708\endnhere\sectlinegrid360\sectdefaultcl\sftnbj {\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang {\pntxta .}}
\pard\plain \ltrpar\qc \li0\ri0\sa160\sl259\slmult1\widctlpar\itap0\pararsid6640498 \rtlch\fcs1 \af0\afs22\alang1025 \ltrch\fcs0 \f37\fs22\lang1051\langfe1033\cgrid\langnp1051\langfenp1033 {\rtlch\fcs1 \ab\af0 \ltrch\fcs0 \b\insrsid6640498 Novinky vo verzii 3.0.6}{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid6640498 
\par }\pard \ltrpar\ql \li0\ri0\sa160\sl259\slmult1\widctlpar\itap0\pararsid6640498 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid6640498 \'da\'e8tovn\'edctvo: nov\'e9 zostavy, }{\field{\*\fldinst {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid6640498  HYPERLINK "https://www.halvora.sk/novinky" }}{\fldrslt {\rtlch\fcs1 \af0 \ltrch\fcs0 \cs15\ul\cf2\insrsid6640498 www.halvora.sk}}}\sectd \ltrsect\linex0\endnhere\sectlinegrid360\sectdefaultcl\sftnbj {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid6640498 
\par }{\*\themedata 504b030414000600080000002100e9de0fbfff0000001c020000130000005b436f6e74656e745f54797065735d2e786d6cac91cb4ec3301045f748fc83e52d4a}
{\*\latentstyles\lsdstimax376\lsdlockeddef0\lsdsemihiddendef0{\lsdlockedexcept \lsdqformat1 \lsdpriority0 \lsdlocked0 Normal;}}}
)rtf",
       "Novinky vo verzii 3.0.6\r\nÚčtovníctvo: nové zostavy, www.halvora.sk",
       {.font_name = "Calibri", .size_pt = 11, .bold = true},
       Align::kCenter},
      {"LibreOffice",
       R"({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f2\fswiss\fprq2\fcharset0 Arial;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fswiss\fprq2\fcharset0 Liberation Sans{\*\falt Arial};}}
{\colortbl;\red0\green0\blue0;\red128\green128\blue128;}
{\stylesheet{\s0\snext0\rtlch\af8\afs24\alang1081 \ltrch\lang1051\langfe2052\hich\af3\loch\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang1051\kerning1\dbch\af6\langfe2052 Normal;}
{\s15\sbasedon0\snext16\rtlch\af8\afs28 \ltrch\hich\af4\loch\ql\sb240\sa120\keepn\f4\fs28\dbch\af6 Heading;}
}{\*\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}{\info{\creatim\yr2024\mo3\dy12\hr10\min2}{\revtim\yr2024\mo3\dy12\hr10\min4}}{\*\userprops}\deftab709
\hyphauto1\viewscale100\formshade\paperh16838\paperw11906\margl1134\margr1134\margt1134\margb1134\sectd\sbknone\pgndec\sftnnar\saftnnrlc\sectunlocked1\pgwsxn11906\pghsxn16838\ftnbj\ftnstart1\ftnrstcont\ftnnar\aenddoc\aftnrstcont\aftnstart1\aftnnrlc
{\*\ftnsep\chftnsep}\pgndec\pard\plain \s0\rtlch\af8\afs24\alang1081 \ltrch\lang1051\langfe2052\hich\af3\loch\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang1051\kerning1\dbch\af6\langfe2052\qc\ltrpar{\b\rtlch\ab \ltrch\loch
Novinky vo verzii 3.0.6}
\par \pard\plain \s0\rtlch\af8\afs24\alang1081 \ltrch\lang1051\langfe2052\hich\af3\loch\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang1051\kerning1\dbch\af6\langfe2052\ltrpar\rtlch \ltrch\loch
\u318\'3f\u353\'9a\u269\'3f\u357\'3f\u382\'9e\u253\'fd\u225\'e1\u237\'ed\u233\'e9 \u8211\'96 {\i\rtlch \ltrch\loch
\u218\'da\u269\'3ftovn\u237\'edctvo}
\par }
)",
       "Novinky vo verzii 3.0.6\r\nľščťžýáíé – Účtovníctvo",
       {.font_name = "Liberation Serif", .size_pt = 12, .bold = true},
       Align::kCenter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    const RichText doc = ReadRtf(c.rtf);
    EXPECT_EQ(doc.PlainText(), c.plain);
    // Fatal checks, since the two after them index the first paragraph and its first run.
    ASSERT_FALSE(doc.paragraphs.empty());
    ASSERT_FALSE(doc.paragraphs[0].runs.empty());
    EXPECT_EQ(doc.paragraphs[0].runs[0].format, c.first_format);
    EXPECT_EQ(doc.paragraphs[0].align, c.first_align);
  }
}

TEST(RtfReaderTest, KeepsFormatsAndParagraphs) {
  const TextFormat bold{.font_name = "Calibri", .bold = true};
  const TextFormat italic{.font_name = "Calibri", .italic = true};
  const TextFormat underline{.font_name = "Calibri", .underline = true};
  // Colour 1 of the header's table. The empty entry before the first semicolon is number 0, the
  // automatic colour.
  const TextFormat red{.font_name = "Calibri", .has_color = true, .red = 192};
  const TextFormat blue_bold{
      .font_name = "Calibri", .bold = true, .has_color = true, .green = 112, .blue = 192};
  struct Case {
    const char* body;
    std::vector<Paragraph> expected;
  };
  // Several rules meet in these cases. A font missing from the table, as \f9, clears the name but
  // keeps the size, and \fs with no number means 12 points. Alignment is taken when the paragraph
  // ends, so \qr after "c" still aligns "c", and it carries over \par until \pard resets it. Plain
  // line ends in the source are no text. A \cell gives a tab and a \row ends the paragraph, while
  // a last row without \row is still kept.
  const Case cases[] = {
      {R"(\b tu\'e8n\'e9\b0  nie)", {{Align::kLeft, {{"tučné", bold}, {" nie", kCalibri}}}}},
      {R"({\i a}b{\i1 c\i0 d})",
       {{Align::kLeft, {{"a", italic}, {"b", kCalibri}, {"c", italic}, {"d", kCalibri}}}}},
      {R"(\ul a\ulnone b\uldb c\ul0 d\ulw e\ulc1 f\plain g)",
       {{Align::kLeft,
         {{"a", underline},
          {"b", kCalibri},
          {"c", underline},
          {"d", kCalibri},
          {"ef", underline},
          {"g", kCalibri}}}}},
      {R"(\f1\fs18 a\f9 b\plain c)",
       {{Align::kLeft,
         {{"a", {.font_name = "Tahoma", .size_pt = 9}},
          {"b", {.font_name = "", .size_pt = 9}},
          {"c", kCalibri}}}}},
      {R"(\fs21 a\fs b)",
       {{Align::kLeft,
         {{"a", {.font_name = "Calibri", .size_pt = 10.5}},
          {"b", {.font_name = "Calibri", .size_pt = 12}}}}}},
      // \cf0 and a colour the table does not have are the automatic colour; equal runs merge.
      {R"(\cf1 a\cf0 b\cf9 c{\cf2\b d}\cf1 e)",
       {{Align::kLeft, {{"a", red}, {"bc", kCalibri}, {"d", blue_bold}, {"e", red}}}}},
      {R"(\qc a\par b\par\pard c\qr\par\qj d\par\ql e)",
       {{Align::kCenter, {{"a", kCalibri}}},
        {Align::kCenter, {{"b", kCalibri}}},
        {Align::kRight, {{"c", kCalibri}}},
        {Align::kJustify, {{"d", kCalibri}}},
        {Align::kLeft, {{"e", kCalibri}}}}},
      // Empty paragraphs stay; a backslash before a line end is a paragraph mark as well.
      {"a\\par\\\r\nb", {{Align::kLeft, {{"a", kCalibri}}}, {}, {Align::kLeft, {{"b", kCalibri}}}}},
      {R"(a\line b\tab c)", {{Align::kLeft, {{"a\nb\tc", kCalibri}}}}},
      {"r1\r\nr2\n\tr3", {{Align::kLeft, {{"r1r2\tr3", kCalibri}}}}},
      {R"(\{\}\\ a\~b\_c\-d)", {{Align::kLeft, {{"{}\\ a\u00A0b\u2011cd", kCalibri}}}}},
      {R"(\lquote x\rquote \ldblquote y\rdblquote  \endash  \emdash \bullet)",
       {{Align::kLeft, {{"‘x’“y” – —•", kCalibri}}}}},
      {R"(a{\v skryt\'fd text}b)", {{Align::kLeft, {{"ab", kCalibri}}}}},
      {R"(\trowd\cellx2000\cellx4000 A1\cell A2\cell\row B1\cell)",
       {{Align::kLeft, {{"A1\tA2\t", kCalibri}}}, {Align::kLeft, {{"B1\t", kCalibri}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Compares the paragraphs with their runs, not just the text, so a wrong split or a lost
    // format fails even where the characters agree.
    EXPECT_EQ(ReadRtf(Doc(c.body)).paragraphs, c.expected);
  }
}

TEST(RtfReaderTest, DecodesCharactersByCodePageAndUnicode) {
  struct Case {
    // The whole document, not just a body, because some cases need a header with another code page
    // or with none.
    std::string rtf;
    std::string text;
  };
  const Case cases[] = {
      {Doc(R"(\'be\'9a\'e8\'9d\'9e\'fd\'e1\'ed\'e9 \'da\'c8)"), "ľščťžýáíé ÚČ"},
      // Raw 8-bit bytes read like \'xx.
      {Doc("\xe8\x9e"), "čž"},
      {Doc(R"({\f2 \'e8}{\f3 \'e8}{\f4 \'e8}{\f5 \'fe}{\f6 \'e6\'f0}\'e8)"), "иèθşęšč"},
      {"{\\rtf1\\ansi\\ansicpg1252 \\'e8\\'9e}", "èž"},
      {"{\\rtf1\\ansi \\'e8\\'9e}", "čž"},
      {Doc(R"(\u269?\u381\'8e \u318 x)"), "čŽ ľ"},
      {Doc(R"(\uc2\u269\'63\'68a\uc0\u382 b)"), "čažb"},
      {Doc(R"({\uc3\u269 abc}d\u269 e)"), "čdč"},
      // The fallback may be a control word; a group's end cuts it short.
      {Doc(R"(\u8220\ldblquote x{\u269}y\u269{z})"), "“xčyčz"},
      {Doc(R"(\u-10916?\u-10179?\u-8704?)"), "한😀"},
      {Doc(R"(a\u-10179?b\u-8704?c)"), "a\uFFFDb\uFFFDc"},
      // A double-byte code page: a character written as two \'xx.
      {"{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}", "日本"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(ReadRtf(c.rtf).PlainText(), c.text);
  }
}

TEST(RtfReaderTest, SkipsWhatIsNotText) {
  // The groups left out hold commands, pictures, headers, notes or data, and the letters around
  // them show that reading resumes at the right place. In the \bin7 case the seven bytes after the
  // space are raw data, braces and backslashes included, so the brace after them is the one that
  // closes the picture. The results of fields and objects do count as text.
  const std::string cases[] = {
      R"(a{\field{\*\fldinst{HYPERLINK "https://www.halvora.sk"}}{\fldrslt{\ul\cf1 B}}}c)",
      R"(a{\field{\fldinst HYPERLINK x}{\fldrslt B}}c)",
      R"(a{\*\shppict{\pict{\*\picprop\shplid1025}\pngblip\picw10\pich10 89504e470d0a1a0a}}{\nonshppict{\pict\wmetafile8 0100090000}}Bc)",
      "a{\\pict\\pngblip\\bin7 }}\\{{x\\}Bc",
      R"({\header hlavi\'e8ka}{\footer p\'e4ta}{\footnote pozn\'e1mka}aB{\*\bkmkstart zaciatok}{\*\bkmkend zaciatok}c)",
      R"({\*\unknown text {\b more} \par}{\*\generator Microsoft Word 11;}aBc)",
      R"({\info{\title N\'e1zov}{\author Jana}}{\stylesheet{\s1 heading 1;}}a{\*\pn\pnlvlblt{\pntxtb \'b7}}Bc)",
      R"(a{\object\objemb{\*\objclass Paint.Picture}{\*\objdata 0105000002}{\result B}}c)",
  };
  for (const std::string& body : cases) {
    SCOPED_TRACE(body);
    // One expected text serves all the cases: a missing "B" or "c" means too much was skipped, and
    // extra characters mean too little.
    EXPECT_EQ(ReadRtf(Doc(body)).PlainText(), "aBc");
  }
}

TEST(RtfReaderTest, ShowsWhatADamagedDocumentHadBeforeTheDamage) {
  // So many levels would exhaust the stack of a reader that called itself for each group. The text
  // inside is given up, but the braces must still be counted, since the "b" after them has to
  // appear.
  const std::string deep = std::string(100000, '{') + "x" + std::string(100000, '}');
  // Two hundred levels are still within what the reader must follow, so here the "x" is expected
  // as well.
  const std::string nested = std::string(200, '{') + "x" + std::string(200, '}');
  struct Case {
    const char* what;
    std::string input;
    std::string text;
  };
  const Case cases[] = {
      {"cut in the text", Doc("Novinky vo verzii 3.0.6\\par \\'da\\'e8tov").substr(0, kHeader.size() + 36),
       "Novinky vo verzii 3.0.6\r\nÚč"},
      {"cut in a hex byte", "{\\rtf1 ab\\'e", "ab"},
      {"cut after a backslash", "{\\rtf1 ab\\", "ab"},
      {"cut in a parameter", "{\\rtf1 ab\\fs2", "ab"},
      {"cut in the font table", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Cali", ""},
      {"cut in a picture", "{\\rtf1 a{\\pict\\bin99999 \x01\x02", "a"},
      {"groups left open", "{\\rtf1{\\b a{\\i b", "ab"},
      {"too many closing braces", "{\\rtf1 a}b}}c{d}e", "a"},
      {"nesting too deep", "{\\rtf1 a" + deep + "b}", "ab"},
      {"nesting deep but real", "{\\rtf1 a" + nested + "b}", "axb"},
      {"a huge parameter", "{\\rtf1 a\\fs99999999999999999999 b\\u99999999999 c\\bin-5 d}", "ab\uFFFDd"},
      {"a control word too long", "{\\rtf1 a\\" + std::string(5000, 'x') + "1 b}", "ab"},
      {"zero bytes", std::string("{\\rtf1 a\0b\\'00c}", 16), "abc"},
      {"not RTF",
       "Novinky\r\nriadok \xe8\xed"
       "slo 2",
       "Novinky\r\nriadok číslo 2"},
      {"empty", "", ""},
      {"only the signature", "{\\rtf", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadRtf(c.input).PlainText(), c.text);
  }
}

TEST(RtfReaderTest, NewsThatIsNotRtfShowsAsItsText) {
  struct Case {
    const char* what;
    std::string input;
    std::string text;
  };
  // Only a document that begins with the RTF signature, after an optional byte order mark or blank
  // space, is read as RTF. Markup further on stays as typed. In plain text the mark selects UTF-8,
  // and control characters go while tabs and line ends stay.
  const Case cases[] = {
      {"UTF-8 with its byte order mark", "\xEF\xBB\xBFNovinky\r\n\xC4\x8D\xC3\xADslo 2",
       "Novinky\r\nčíslo 2"},
      {"control characters", "Novinky\x0c\tverzia\x01 3\x7f.0", "Novinky\tverzia 3.0"},
      {"RTF markup in plain text stays text", "Text {\\b tu}", "Text {\\b tu}"},
      {"RTF after a byte order mark", "\xEF\xBB\xBF{\\rtf1\\ansi {\\b Novinky}\\par druh\\'e1}",
       "Novinky\r\ndruhá"},
      {"RTF after blank lines", "\r\n \t\n{\\rtf1\\ansi Novinky\\par}", "Novinky"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadRtf(c.input).PlainText(), c.text);
  }
}

TEST(RtfReaderTest, BinaryGarbageGivesValidText) {
  // Every byte value, then a fixed pseudo-random stream, after a valid start.
  std::string garbage = "{\\rtf1 ok ";
  // An int counter, because one of a byte's size could never reach 256. The values include the
  // backslash and both braces, so the reader also meets control words and groups.
  for (int b = 0; b < 256; ++b)
    garbage += static_cast<char>(b);
  uint32_t seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned 32-bit arithmetic wraps by definition, so the stream is the same on every platform
    // and a failure can be repeated.
    seed = seed * 1103515245 + 12345;
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    garbage += static_cast<char>(seed >> 24);
  }
  const std::string text = ReadRtf(garbage).PlainText();
  // What stood before the damage must survive it unchanged.
  EXPECT_EQ(text.substr(0, 3), "ok ");
  // Decoding and encoding again must give the same bytes, which is the test for valid UTF-8 here.
  // What the garbage turns into is left open.
  EXPECT_EQ(text::ToUtf8(text::ToUtf32(text)), text);
}

}  // namespace
}  // namespace halv::ui
