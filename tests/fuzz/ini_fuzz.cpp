// The reader and writer of INI files. Beyond not crashing: the index read once answers as the
// single look-up does; setting a key makes it read back as set; and setting one key changes what
// no other key reads.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/profile.h"
#include "platform/text.h"

namespace {

namespace profile = halv::platform::profile;

// A name or value that a program writes: letters, digits and inner blanks, so that nothing of it
// is trimmed, unquoted or read as the syntax of the file.
std::string Plain(const std::string& raw) {
  std::string out;
  for (char c : raw) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
        (c == ' ' && !out.empty()))
      out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

// A name as a look-up takes it: without the blanks around it.
std::string Trimmed(const std::string& name) {
  const std::size_t first = name.find_first_not_of(" \t");
  return first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string section = Plain(input.ConsumeRandomLengthString(16));
  const std::string key = Plain(input.ConsumeRandomLengthString(16));
  const std::string value = Plain(input.ConsumeRandomLengthString(32));
  const std::string other_section = input.ConsumeRandomLengthString(16);
  const std::string other_key = input.ConsumeRandomLengthString(16);
  const std::string file = input.ConsumeRemainingBytesAsString();

  const profile::Index index(file);
  if (index.Find(other_section, other_key) != profile::FindValue(file, other_section, other_key))
    std::abort();
  if (section.empty() || key.empty())
    return 0;

  const std::string written = profile::WithValue(file, section, key, value);
  if (profile::FindValue(written, section, key) != value ||
      profile::Index(written).Find(section, key) != value)
    std::abort();
  const bool same_key = halv::text::EqualsNoCase(Trimmed(other_section), section) &&
                        halv::text::EqualsNoCase(Trimmed(other_key), key);
  if (!same_key && profile::FindValue(written, other_section, other_key) !=
                       profile::FindValue(file, other_section, other_key))
    std::abort();
  return 0;
}
