#include "platform/profile.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"

namespace halv::platform::profile {
namespace {

constexpr std::string_view kNewLine = "\r\n";

// One line of the file as offsets into its bytes. The line end (CR LF, LF or CR) lies between
// `end` and `next`; the last line of a file without a final line end has `end == next`.
struct Line {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
};

std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) {
      lines.push_back({begin, bytes.size(), bytes.size()});
      break;
    }
    std::size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
      ++next;
    lines.push_back({begin, end, next});
    begin = next;
  }
  return lines;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// What one line means to the profile functions. Blank lines, comments and lines without "="
// are kOther: they belong to no key and are never touched.
struct Entry {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string_view name;   // the section or key name, as the file spells it
  std::string_view value;  // of a key, trimmed, quotes still on
};

Entry Classify(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() == ';')
    return {};
  if (text.front() == '[') {
    // The name is what the brackets enclose, as written; whatever follows "]" is ignored.
    const std::size_t close = text.find(']');
    if (close != std::string_view::npos)
      return {Entry::kSection, text.substr(1, close - 1), {}};
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return {};
  return {Entry::kKey, Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

// Names in the file are code page 1250; the caller's are UTF-8.
bool NameMatches(std::string_view file_name, std::string_view wanted) {
  return text::EqualsNoCase(text::DecodeCp1250(file_name), wanted);
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Where a key stands: only the first section of the name counts, as for the system's own
// functions, so a key of a later duplicate section is neither read nor rewritten.
struct Place {
  std::optional<std::size_t> section;  // the line of the section header
  std::optional<std::size_t> key;      // the line of the key within that section
  std::size_t last_key = 0;            // the last key line of the section, else its header
};

Place Locate(std::string_view bytes, const std::vector<Line>& lines, std::string_view section,
             std::string_view key) {
  Place place;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Entry entry = Classify(bytes.substr(lines[i].begin, lines[i].end - lines[i].begin));
    if (entry.kind == Entry::kSection) {
      if (place.section)
        break;
      inside = NameMatches(entry.name, section);
      if (inside)
        place.section = place.last_key = i;
    } else if (entry.kind == Entry::kKey && inside) {
      place.last_key = i;
      if (!place.key && NameMatches(entry.name, key))
        place.key = i;
    }
  }
  return place;
}

std::string_view LineText(std::string_view bytes, const Line& line) {
  return bytes.substr(line.begin, line.end - line.begin);
}

}  // namespace

Index::Index(const std::string& bytes) {
  std::map<std::string, std::string>* current = nullptr;
  for (const Line& line : SplitLines(bytes)) {
    const Entry entry = Classify(LineText(bytes, line));
    if (entry.kind == Entry::kSection) {
      const std::string name = text::FoldCase(text::DecodeCp1250(entry.name));
      // A later section of a name that was seen before is never read.
      current = sections_.count(name) == 0 ? &sections_[name] : nullptr;
    } else if (entry.kind == Entry::kKey && current != nullptr) {
      current->emplace(text::FoldCase(text::DecodeCp1250(entry.name)),
                       text::DecodeCp1250(Unquote(entry.value)));
    }
  }
}

std::optional<std::string> Index::Find(const std::string& section, const std::string& key) const {
  const auto s = sections_.find(text::FoldCase(Trim(section)));
  if (s == sections_.end())
    return std::nullopt;
  const auto k = s->second.find(text::FoldCase(Trim(key)));
  if (k == s->second.end())
    return std::nullopt;
  return k->second;
}

std::optional<std::string> FindValue(const std::string& bytes, const std::string& section,
                                     const std::string& key) {
  return Index(bytes).Find(section, key);
}

std::string WithValue(const std::string& bytes, const std::string& section, const std::string& key,
                      const std::string& value) {
  const std::vector<Line> lines = SplitLines(bytes);
  const std::string_view wanted_section = Trim(section);
  const std::string_view wanted_key = Trim(key);
  const Place place = Locate(bytes, lines, wanted_section, wanted_key);
  const std::string assignment = "=" + text::EncodeCp1250(value);
  std::string out = bytes;

  if (place.key) {
    const Line& line = lines[*place.key];
    const std::string_view name = Classify(LineText(bytes, line)).name;
    out.replace(line.begin, line.end - line.begin, std::string(name) + assignment);
    return out;
  }
  const std::string new_key_line = text::EncodeCp1250(wanted_key) + assignment + std::string(kNewLine);
  if (place.section) {
    const Line& line = lines[place.last_key];
    const std::string line_end = line.end == line.next ? std::string(kNewLine) : std::string();
    out.insert(line.next, line_end + new_key_line);
    return out;
  }
  if (!out.empty() && out.back() != '\n' && out.back() != '\r')
    out += kNewLine;
  out += "[" + text::EncodeCp1250(wanted_section) + "]" + std::string(kNewLine) + new_key_line;
  return out;
}

namespace {

// The first `max_chars` characters of a UTF-8 text.
std::string CutToChars(const std::string& value, std::size_t max_chars) {
  if (value.size() <= max_chars)
    return value;  // no more characters than bytes
  std::u32string chars = text::ToUtf32(value);
  if (chars.size() > max_chars)
    chars.resize(max_chars);
  return text::ToUtf8(chars);
}

}  // namespace

std::vector<std::string> Values(const Index* index, const std::string& section,
                                const std::vector<std::string>& keys, const std::string& fallback,
                                std::size_t max_chars) {
  std::vector<std::string> values;
  values.reserve(keys.size());
  for (const std::string& key : keys) {
    std::optional<std::string> found;
    try {
      if (index != nullptr)
        found = index->Find(section, key);
    } catch (const Error&) {
      // As an unreadable file.
    }
    values.push_back(CutToChars(found ? *found : fallback, max_chars));
  }
  return values;
}

std::shared_ptr<const Index> IndexCache::Get(const std::string& host, const FileStamp& stamp,
                                             const std::function<std::string()>& read) {
  const auto it = kept_.find(host);
  if (it != kept_.end() && it->second.stamp == stamp)
    return it->second.index;
  auto index = std::make_shared<const Index>(read());
  if (kept_.size() > 16)
    kept_.clear();
  kept_[host] = {stamp, index};
  return index;
}

}  // namespace halv::platform::profile
