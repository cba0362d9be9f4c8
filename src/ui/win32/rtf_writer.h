#pragma once

// The news panel's document as RTF, for the RichEdit control to read itself (EM_STREAMIN with
// SF_RTF): fonts, sizes, bold, italic, underline, colours, alignment, line breaks and tabs.

#include <string>

#include "ui/controls.h"
#include "ui/rich_text.h"

namespace halv::ui::win32 {

// `base` is the panel's own font, which runs without a font or size of their own keep. Every
// character beyond ASCII goes as \uN, so the text does not depend on a code page.
std::string WriteRtf(const RichText& document, const Font& base);

}  // namespace halv::ui::win32
