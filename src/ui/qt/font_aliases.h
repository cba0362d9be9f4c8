#pragma once

// The program's own fontconfig rules (fonts.conf): the windows' Tahoma and Arial are replaced by
// fonts of about their widths, so that every text fits the label it was laid out for.

namespace halv::ui::qt {

// Adds the rules to fontconfig's current configuration, once for each application object. Must run
// before Qt first resolves one of the two families.
void LoadFontAliases();

}  // namespace halv::ui::qt
