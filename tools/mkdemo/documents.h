#pragma once

// The RTF documents of the demo: the news of the upgrade and the report templates.

#include <string>

namespace halv::mkdemo {

// "Novinky.rtf": what version `version` brings, in Slovak, with headings, bold, italic,
// underline and colours.
std::string NewsDocument(const std::string& version);

// A report template with its title and the fields that the application fills in.
std::string ReportTemplate(const std::string& title, const std::string& version);

}  // namespace halv::mkdemo
