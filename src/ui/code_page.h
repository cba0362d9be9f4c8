#pragma once

// Text in a Windows code page as documents carry it: RTF's "\'xx" bytes and runs of 8-bit text.
// Each system converts with its own tables, ICU's on Linux and the system's on Windows.

#include <string>
#include <string_view>

namespace halv::ui {

// The characters of `bytes` in the Windows code page `code_page`, control characters included; a
// page that the system does not know reads as 1250. A byte that is no character of the page comes
// out as the system's substitute for it, so that no text is lost without a trace.
std::u32string DecodeCodePage(std::string_view bytes, int code_page);

}  // namespace halv::ui
