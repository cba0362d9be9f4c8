#pragma once

// The text of fonts.conf, built into the program so that it travels with it.

namespace halv::ui::qt {

extern const char* const kFontAliasesConf;

}  // namespace halv::ui::qt
