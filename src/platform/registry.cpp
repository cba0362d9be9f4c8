#include "platform/registry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace halv::platform::registry {
namespace {

using Value = Env::RegistryValue;

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
constexpr long kFound = 0;
constexpr long kNotFound = 2;  // ERROR_FILE_NOT_FOUND, as RegQueryValueEx answers
constexpr std::size_t kNone = std::string_view::npos;
constexpr uint32_t kLink = 6;         // REG_LINK, the target of a link key
constexpr uint32_t kMultiString = 7;  // REG_MULTI_SZ; Env::RegistryValue names neither
// Links followed on the way to one key before the lookup gives up: more than any real chain
// needs, few enough that a loop ends at once.
constexpr int kMaxLinkHops = 16;

// The control characters that Wine writes as a backslash and a letter, as in C.
constexpr std::string_view kEscapeLetters = "abefnrtv";
constexpr std::u32string_view kEscapedControls = U"\a\b\x1B\f\n\r\t\v";

// The lines of the file without their line ends (LF or CR LF).
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.push_back(line);
    if (end == kNone)
      break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimFront(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  return s;
}

bool IsOctalDigit(char c) {
  return c >= '0' && c <= '7';
}

// Wine's escapes stand for UTF-16 code units, so a character beyond the BMP arrives as two
// "\x" escapes; pairs join here, and a lone surrogate becomes U+FFFD in ToUtf8.
std::string UnitsToUtf8(const std::u32string& units) {
  std::u32string code_points;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      code_points.push_back(0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      code_points.push_back(c);
    }
  }
  return text::ToUtf8(code_points);
}

// Reads a string as Wine writes it, from the start of `s` to the first `end_char` that is not
// escaped. Fills `out` (UTF-8) and returns the position just past `end_char`, or kNone when
// the string does not end on this line. Characters that need no escape come as UTF-8.
std::size_t ParseString(std::string_view s, char end_char, std::string& out) {
  std::u32string units;
  std::string plain;
  const auto take_plain = [&] {
    units += text::ToUtf32(plain);
    plain.clear();
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i++];
    if (c == end_char) {
      take_plain();
      out = UnitsToUtf8(units);
      return i;
    }
    if (c != '\\' || i == s.size()) {
      plain.push_back(c);
      continue;
    }
    const char e = s[i++];
    char32_t unit = 0;
    if (const std::size_t letter = kEscapeLetters.find(e); letter != kNone) {
      unit = kEscapedControls[letter];
    } else if (e == 'x' && i < s.size() && text::HexDigitValue(s[i]) >= 0) {
      for (int n = 0; n < 4 && i < s.size() && text::HexDigitValue(s[i]) >= 0; ++n)
        unit = unit * 16 + static_cast<char32_t>(text::HexDigitValue(s[i++]));
    } else if (IsOctalDigit(e)) {
      unit = static_cast<char32_t>(e - '0');
      for (int n = 0; n < 2 && i < s.size() && IsOctalDigit(s[i]); ++n)
        unit = unit * 8 + static_cast<char32_t>(s[i++] - '0');
    } else {
      // "\\", "\"", "\[", "\]", and any other escaped character (an "x" without digits too)
      // stand for themselves.
      plain.push_back(e);
      continue;
    }
    take_plain();
    units.push_back(unit);
  }
  return kNone;
}

// A number of one to eight hex digits at the start of `s`; returns how many digits it took,
// 0 when there are none or more than 32 bits hold.
std::size_t ParseHexNumber(std::string_view s, uint32_t& number) {
  number = 0;
  std::size_t i = 0;
  for (; i < s.size() && text::HexDigitValue(s[i]) >= 0; ++i) {
    if (i == 8)
      return 0;
    number = number * 16 + static_cast<uint32_t>(text::HexDigitValue(s[i]));
  }
  return i;
}

// A type number in hex, as in "hex(7):" or "str(2):"; consumes the text through "):".
bool ParseTypeNumber(std::string_view& s, uint32_t& type) {
  const std::size_t digits = ParseHexNumber(s, type);
  if (digits == 0 || s.substr(digits, 2) != "):")
    return false;
  s.remove_prefix(digits + 2);
  return true;
}

// Comma-separated hex bytes; a line ending in "\" continues on the next line, which is where
// `index` is left.
bool ParseHexBytes(std::string_view s, const std::vector<std::string_view>& lines, std::size_t& index,
                   std::string& bytes) {
  for (;;) {
    s = TrimFront(s);
    while (!s.empty() && text::HexDigitValue(s.front()) >= 0) {
      unsigned byte = 0;
      while (!s.empty() && text::HexDigitValue(s.front()) >= 0) {
        byte = byte * 16 + static_cast<unsigned>(text::HexDigitValue(s.front()));
        if (byte > 0xFF)
          return false;
        s.remove_prefix(1);
      }
      bytes.push_back(static_cast<char>(byte));
      s = TrimFront(s);
      if (!s.empty() && s.front() == ',')
        s = TrimFront(s.substr(1));
    }
    if (s.empty())
      return true;
    if (s.front() != '\\' || !TrimFront(s.substr(1)).empty() || ++index == lines.size())
      return false;
    s = lines[index];
  }
}

std::u32string Utf16LeUnits(std::string_view bytes) {
  std::u32string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<unsigned char>(bytes[i]) |
                    static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
  }
  return units;
}

// Gives raw bytes the meaning that their type has for a reader: the string types are UTF-16LE
// text, a DWORD is a little-endian number.
void InterpretBytes(std::string_view bytes, Value& value) {
  switch (static_cast<uint32_t>(value.type)) {
    case Value::kString:
    case Value::kExpandString:
    case kLink:
    case kMultiString:
      value.text = UnitsToUtf8(Utf16LeUnits(bytes));
      break;
    case Value::kDword:
      for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) {
        value.number |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
      }
      break;
    default:
      break;
  }
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The data after "name=": "text", str(N):"text", dword:HHHHHHHH, hex:.., hex(N):..
bool ParseData(std::string_view s, const std::vector<std::string_view>& lines, std::size_t& index,
               Value& value) {
  uint32_t type = Value::kString;
  if (StartsWith(s, "dword:")) {
    value.type = Value::kDword;
    const std::size_t digits = ParseHexNumber(s.substr(6), value.number);
    return digits > 0 && TrimFront(s.substr(6 + digits)).empty();
  }
  const bool numbered_hex = StartsWith(s, "hex(");
  if (numbered_hex || StartsWith(s, "hex:")) {
    type = Value::kBinary;
    s.remove_prefix(4);
    if (numbered_hex && !ParseTypeNumber(s, type))
      return false;
    std::string bytes;
    if (!ParseHexBytes(s, lines, index, bytes))
      return false;
    value.type = static_cast<Value::Type>(type);
    InterpretBytes(bytes, value);
    return true;
  }
  if (StartsWith(s, "str:")) {
    s.remove_prefix(4);
  } else if (StartsWith(s, "str(")) {
    s.remove_prefix(4);
    if (!ParseTypeNumber(s, type))
      return false;
  }
  if (!StartsWith(s, "\""))
    return false;
  value.type = static_cast<Value::Type>(type);
  return ParseString(s.substr(1), '"', value.text) != kNone;
}

// The name of a value line ("@" is the default value); leaves `s` at the data.
bool ParseName(std::string_view& s, std::string& name) {
  if (s.front() == '@') {
    name.clear();
    s.remove_prefix(1);
  } else {
    const std::size_t end = ParseString(s.substr(1), '"', name);
    if (end == kNone)
      return false;
    s.remove_prefix(1 + end);
  }
  if (!StartsWith(s, "="))
    return false;
  s.remove_prefix(1);
  return true;
}

// One key of the file: its path as the "[...]" line spells it, the lines of its body, and
// whether Wine marked it as a link ("#link").
struct Section {
  std::string path;
  std::size_t begin = 0;  // first line after the "[...]" line
  std::size_t end = 0;    // the next "[...]" line, or the end of the file
  bool named = true;      // false for a "[...]" line whose path does not end
  bool link = false;
};

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> components;
  for (;;) {
    const std::size_t end = path.find('\\');
    components.emplace_back(path.substr(0, end));
    if (end == kNone)
      return components;
    path.remove_prefix(end + 1);
  }
}

std::string JoinPath(const std::vector<std::string>& components, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0)
      path += '\\';
    path += components[i];
  }
  return path;
}

// The components of an absolute registry path below the registry's root, so that the root a
// file names after ";; All keys relative to " ("REGISTRY\\Machine" in the files of newer Wine
// releases, "\\Machine" in older ones, escaped as key paths are) and a link's target
// ("\Registry\Machine\System") compare: both begin with "Machine".
std::vector<std::string> BelowRegistry(std::string_view path) {
  std::vector<std::string> components;
  for (std::string& c : SplitPath(path)) {
    if (!c.empty())
      components.push_back(std::move(c));
  }
  if (!components.empty() && text::EqualsNoCase(components.front(), "Registry"))
    components.erase(components.begin());
  return components;
}

// The registry file as its keys, and the root that its key paths are relative to.
struct RegistryFile {
  std::vector<std::string_view> lines;
  std::vector<Section> sections;
  std::vector<std::string> root;
};

bool ParseFile(const std::string& file_text, RegistryFile& file) {
  constexpr std::string_view kRootComment = ";; All keys relative to ";
  file.lines = SplitLines(file_text);
  if (file.lines.empty() || file.lines.front() != kHeader)
    return false;
  for (std::size_t i = 1; i < file.lines.size(); ++i) {
    const std::string_view line = TrimFront(file.lines[i]);
    if (StartsWith(line, kRootComment) && file.sections.empty()) {
      file.root = BelowRegistry(line.substr(kRootComment.size()));
    } else if (StartsWith(line, "[")) {
      if (!file.sections.empty())
        file.sections.back().end = i;
      // "[path] stamp": the stamp after the path does not matter for reading. A line whose path
      // does not end still ends the key before it.
      Section section;
      section.begin = i + 1;
      section.named = ParseString(line.substr(1), ']', section.path) != kNone;
      file.sections.push_back(std::move(section));
    } else if (line == "#link" && !file.sections.empty()) {
      file.sections.back().link = true;
    }
  }
  if (!file.sections.empty())
    file.sections.back().end = file.lines.size();
  return true;
}

const Section* FindSection(const RegistryFile& file, const std::string& path) {
  for (const Section& section : file.sections) {
    if (section.named && text::EqualsNoCase(section.path, path))
      return &section;
  }
  return nullptr;
}

bool FindInSection(const RegistryFile& file, const Section& section, const std::string& name, Value& value) {
  for (std::size_t i = section.begin; i < section.end; ++i) {
    std::string_view line = TrimFront(file.lines[i]);
    if (line.empty() || (line.front() != '"' && line.front() != '@'))
      continue;
    std::string value_name;
    if (!ParseName(line, value_name) || !text::EqualsNoCase(value_name, name))
      continue;
    // A value whose data cannot be read is skipped, as Wine skips it when it loads the file.
    Value parsed;
    if (ParseData(line, file.lines, i, parsed)) {
      value = parsed;
      return true;
    }
  }
  return false;
}

// Where a link key leads, as components of a path relative to the file's root: its
// "SymbolicLinkValue" (REG_LINK) holds an absolute path ("\Registry\Machine\System\ControlSet001").
// False when the target lies outside this file, which holds only its own root's keys.
bool LinkTarget(const RegistryFile& file, const Section& link, std::vector<std::string>& target) {
  Value value;
  if (file.root.empty() || !FindInSection(file, link, "SymbolicLinkValue", value) || value.type != kLink)
    return false;
  std::vector<std::string> components = BelowRegistry(value.text.substr(0, value.text.find('\0')));
  if (components.size() <= file.root.size())
    return false;
  for (std::size_t i = 0; i < file.root.size(); ++i) {
    if (!text::EqualsNoCase(components[i], file.root[i]))
      return false;
  }
  target.assign(components.begin() + static_cast<std::ptrdiff_t>(file.root.size()), components.end());
  return true;
}

// The key that `key` reaches once every link on its way is followed, as opening it does: a link
// anywhere in the path, its last component included, stands for its target. A loop of links
// ends after a bounded number of hops and reaches nothing.
bool ResolveLinks(const RegistryFile& file, const std::string& key, std::string& resolved) {
  std::vector<std::string> components = SplitPath(key);
  for (int hops = 0;; ++hops) {
    std::size_t depth = 0;  // components up to and including the first link
    const Section* link = nullptr;
    while (link == nullptr && depth < components.size()) {
      const Section* section = FindSection(file, JoinPath(components, ++depth));
      if (section != nullptr && section->link)
        link = section;
    }
    if (link == nullptr) {
      resolved = JoinPath(components, components.size());
      return true;
    }
    std::vector<std::string> target;
    if (hops == kMaxLinkHops || !LinkTarget(file, *link, target))
      return false;
    target.insert(target.end(), components.begin() + static_cast<std::ptrdiff_t>(depth), components.end());
    components = std::move(target);
  }
}

}  // namespace

long FindValue(const std::string& file_text, const std::string& key, const std::string& name, Value& value) {
  RegistryFile file;
  std::string resolved;
  if (!ParseFile(file_text, file) || !ResolveLinks(file, key, resolved))
    return kNotFound;
  const Section* section = FindSection(file, resolved);
  return section != nullptr && FindInSection(file, *section, name, value) ? kFound : kNotFound;
}

}  // namespace halv::platform::registry
