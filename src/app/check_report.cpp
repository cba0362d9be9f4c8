/*
 * Turns a finished CheckReport into a verdict and two forms of output, Slovak text for a person
 * and a single JSON object for a program. Both forms only read the report and take the verdict
 * from Succeeds, so they agree on it. The text leaves out a database's empty sections, while the
 * JSON writes every key, with an empty array or string where there is nothing to tell. The JSON is
 * joined by hand: Quoted escapes the strings and Array puts the finished items together.
 */
#include "app/check_report.h"

#include <cstdio>

namespace halv::app {
namespace {

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // A plain char may be signed, and the bytes of "á" (0xC3 0xA1) would then be negative and fall
    // under the test for control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;  // UTF-8 stays as it is: JSON text is UTF-8
    }
  }
  return out + "\"";
}

template <typename T, typename Fn>
std::string Array(const std::vector<T>& items, Fn&& item) {
  std::string out = "[";
  // `item` has to return finished JSON, since nothing is escaped here. No items give [], two give
  // [a,b].
  for (std::size_t i = 0; i < items.size(); ++i)
    out += (i > 0 ? "," : "") + item(items[i]);
  return out + "]";
}

std::string Strings(const std::vector<std::string>& items) {
  return Array(items, [](const std::string& s) { return Quoted(s); });
}

void Lines(std::string& out, const char* heading, const std::vector<std::string>& lines) {
  if (lines.empty())
    return;
  out += std::string("  ") + heading + "\n";
  for (const std::string& line : lines)
    out += "    " + line + "\n";
}

const char* ActionText(const std::string& action) {
  if (action == "copy")
    return "nový";
  if (action == "replace")
    return "nahradí sa";
  // "keep" ends here, and so would a word that is neither of the two above.
  return "zostáva";
}

}  // namespace

bool CheckReport::Succeeds() const {
  if (!errors.empty())
    return false;
  // Dropped fields and skipped rows do not count as failure: a database that loses data still
  // passes if it has no conflict and no error.
  for (const DatabaseCheck& db : databases) {
    if (!db.conflicts.empty() || !db.errors.empty())
      return false;
  }
  return true;
}

std::string ReportText(const CheckReport& report) {
  std::string out;
  for (const std::string& e : report.errors)
    out += "Chyba: " + e + "\n";
  out += "Súbory (" + std::to_string(report.files.size()) + "):\n";
  for (const FileAction& f : report.files)
    out += "  " + std::string(ActionText(f.action)) + ": " + f.target + "\n";
  for (const DatabaseCheck& db : report.databases) {
    out += "Databáza " + db.file + ": verzia " + db.version_before + " -> " + db.version_after + "\n";
    Lines(out, "Konflikty štruktúr:", db.conflicts);
    if (!db.dropped.empty()) {
      out += "  Vypustí sa (údaje zostanú len v zálohe):\n";
      for (const Dropped& d : db.dropped) {
        out += "    " +
               (d.field.empty() ? "tabuľka " + d.table : "pole " + d.field + " v tabuľke " + d.table) +
               " (záznamov: " + std::to_string(d.rows) + ")\n";
      }
    }
    if (!db.carried.empty()) {
      out += "  Prenesie sa:\n";
      for (const CarriedTable& t : db.carried)
        out += "    " + t.table + " (záznamov: " + std::to_string(t.rows) + ")\n";
    }
    Lines(out, "Neprenesú sa:", db.skipped);
    Lines(out, "Chyby:", db.errors);
  }
  out += report.Succeeds() ? "Upgrade by prebehol úspešne.\n" : "Upgrade by bol neúspešný.\n";
  return out;
}

std::string ReportJson(const CheckReport& report) {
  const std::string files = Array(report.files, [](const FileAction& f) {
    return "{\"action\":" + Quoted(f.action) + ",\"source\":" + Quoted(f.source) +
           ",\"target\":" + Quoted(f.target) + "}";
  });
  const std::string databases = Array(report.databases, [](const DatabaseCheck& db) {
    const std::string dropped = Array(db.dropped, [](const Dropped& d) {
      return "{\"table\":" + Quoted(d.table) + ",\"field\":" + Quoted(d.field) +
             ",\"rows\":" + std::to_string(d.rows) + "}";
    });
    const std::string carried = Array(db.carried, [](const CarriedTable& t) {
      return "{\"table\":" + Quoted(t.table) + ",\"rows\":" + std::to_string(t.rows) + "}";
    });
    // `dropped` and `carried` are JSON arrays by now; passing them through Quoted would turn them
    // into strings.
    return "{\"file\":" + Quoted(db.file) + ",\"conflicts\":" + Strings(db.conflicts) +
           ",\"dropped\":" + dropped + ",\"carried\":" + carried + ",\"skipped\":" + Strings(db.skipped) +
           ",\"errors\":" + Strings(db.errors) + ",\"version_before\":" + Quoted(db.version_before) +
           ",\"version_after\":" + Quoted(db.version_after) + "}";
  });
  // The first literal is made a std::string because two char pointers cannot be added.
  return std::string("{\"succeeds\":") + (report.Succeeds() ? "true" : "false") +
         ",\"errors\":" + Strings(report.errors) + ",\"files\":" + files + ",\"databases\":" + databases +
         "}\n";
}

}  // namespace halv::app
