#pragma once

// Puts a RichText into a Qt text document, as the news panel shows it.

#include "ui/rich_text.h"

class QTextDocument;

namespace halv::ui::qt {

// Replaces the contents of `out` with `doc`: one block per paragraph with its alignment, one
// fragment per run with its font, size, weight, slant, underline and colour. What a format
// leaves at its default (no font name, size 0, no colour) takes the document's defaults. A
// "\n" inside a run is a line break within its paragraph.
void RenderRichText(const RichText& doc, QTextDocument& out);

}  // namespace halv::ui::qt
