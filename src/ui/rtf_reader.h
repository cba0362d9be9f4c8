#pragma once

// Reads the RTF that word processors save (WordPad, Word, LibreOffice) into a RichText, for the
// news panel. What the panel can show is kept: text, fonts, sizes, bold, italic, underline,
// colours, paragraphs and their alignment. Everything else (pictures, fields' instructions,
// headers, style sheets, document information, destinations marked \*) is skipped.
//
// Text: `\'xx` bytes and raw 8-bit bytes are decoded by the code page of the current font's
// \fcharset, else of \ansicpg, else 1250 (the Slovak systems' page); `\uN` gives the character
// itself and its fallback, `\ucN` characters long, is skipped. A field shows its result. \par,
// \row and a backslash before a line end close a paragraph; \line keeps the paragraph and puts
// "\n" into the text (a line break, not a new paragraph); \tab and \cell give "\t". Hidden text
// (\v) is left out. Adjacent runs of the same format are merged.
//
// The reader never fails: a damaged document (unbalanced braces, cut short, binary garbage)
// gives what was read up to the damage; groups nested too deep to be real are skipped whole.
// Input that does not start with "{\rtf" (after a UTF-8 byte order mark and blank lines) is
// plain text: UTF-8 after the mark, else code page 1250; its control characters but tabs and
// line ends are dropped, as in RTF text.

#include <string_view>

#include "ui/rich_text.h"

namespace halv::ui {

RichText ReadRtf(std::string_view bytes);

}  // namespace halv::ui
