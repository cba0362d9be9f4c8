// The payload's manifest: the input is the bytes of Upg.ini, read by ReadManifest as the manifest
// pass reads it. Beyond not crashing:
// - a FileCount that is no 16-bit whole number (blanks, one sign, decimal digits, blanks) gives
//   Error(kErrInternal) naming the value, and nothing else is ever thrown; any other count gives
//   exactly that many entries, none when it is negative;
// - no source name or target folder is longer than util::kIniValueMaxChars characters or holds a
//   NUL (the replacement folders are shorter than the placeholders, so replacing cannot lengthen
//   a value);
// - no "%HalvFolder%" or "%SystemFolder%" is left in a target folder in any letter case (full case
//   folding), and a target without a "%" is the value as written;
// - an entry keeps what exists exactly when its SourceFile, read on its own, ends in "\", and its
//   source name is that value without the one backslash; an entry whose number no line of the
//   file holds a key of is empty.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "deploy/manifest.h"
#include "platform/error.h"
#include "platform/text.h"
#include "support/temp_root.h"
#include "util/ini.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPayload = "C:\\Upg\\";
constexpr const char* kManifest = "C:\\Upg\\Upg.ini";
constexpr const char* kHalvFolder = "C:\\Halv\\";
constexpr const char* kSystemFolder = "C:\\Sys\\";

// The count as documented, apart from the code under test: blanks, at most one sign, at least
// one decimal digit, blanks; all blanks is 0. nullopt for anything else and for a number outside
// -32768 to 32767.
std::optional<long> DocumentedCount(const std::string& value) {
  std::size_t i = value.find_first_not_of(' ');
  if (i == std::string::npos)
    return 0;
  const bool negative = value[i] == '-';
  if (value[i] == '+' || value[i] == '-')
    ++i;
  const std::size_t digits = i;
  long count = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    count = std::min(count * 10 + (value[i] - '0'), 100000L);
  if (i == digits || value.find_first_not_of(' ', i) != std::string::npos)
    return std::nullopt;
  count = negative ? -count : count;
  if (count < -32768 || count > 32767)
    return std::nullopt;
  return count;
}

// Every entry number that some line of the file could hold a key of: the text before the line's
// first "=", blanks around it dropped, is the number in decimal. The numbers of the other
// entries have no key anywhere, so those entries must be empty.
std::set<std::size_t> KeyNumbers(const std::string& bytes) {
  std::set<std::size_t> numbers;
  std::size_t begin = 0;
  while (begin <= bytes.size()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", begin), bytes.size());
    const std::string line = bytes.substr(begin, end - begin);
    const std::string key = line.substr(0, line.find('='));
    const std::size_t first = key.find_first_not_of(" \t");
    if (line.find('=') != std::string::npos && first != std::string::npos) {
      const std::string number = key.substr(first, key.find_last_not_of(" \t") + 1 - first);
      if (number.size() <= 5 && number[0] != '0' &&
          number.find_first_not_of("0123456789") == std::string::npos)
        numbers.insert(std::stoul(number));
    }
    begin = end + 1;
  }
  return numbers;
}

bool HoldsPlaceholder(const std::string& target) {
  const std::string folded = halv::text::FoldCase(target);
  return folded.find(halv::text::FoldCase("%HalvFolder%")) != std::string::npos ||
         folded.find(halv::text::FoldCase("%SystemFolder%")) != std::string::npos;
}

bool FitsIniValue(const std::string& value) {
  return halv::text::Length(value) <= halv::util::kIniValueMaxChars && value.find('\0') == std::string::npos;
}

class Fixture {
 public:
  Fixture() : folder_(root_.DriveC() / "Upg") { fs::create_directories(folder_); }

  void Run(const std::string& bytes) {
    WriteManifest(bytes);
    halv::platform::Env& env = root_.Env();
    const std::string count_text = halv::util::ReadIniValue(env, "UpgGlobal", "FileCount", "0", kManifest);
    const std::optional<long> count = DocumentedCount(count_text);
    std::vector<halv::deploy::CopyEntry> entries;
    try {
      entries = halv::deploy::ReadManifest(env, kPayload, kHalvFolder, kSystemFolder);
    } catch (const halv::Error& e) {
      const std::string named = "Počet súborov v Upg.ini (FileCount=" + count_text + ") ";
      if (count || e.Number() != halv::kErrInternal || e.Description().rfind(named, 0) != 0)
        std::abort();
      return;
    }
    if (!count || entries.size() != static_cast<std::size_t>(std::max(*count, 0L)))
      std::abort();
    const std::set<std::size_t> numbers = KeyNumbers(bytes);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const halv::deploy::CopyEntry& entry = entries[i];
      if (numbers.count(i + 1) == 0) {
        if (!entry.source_name.empty() || !entry.target_folder.empty() || entry.keep_existing)
          std::abort();
        continue;
      }
      const std::string key = std::to_string(i + 1);
      const std::string source = halv::util::ReadIniValue(env, "SourceFile", key, "", kManifest);
      const std::string target = halv::util::ReadIniValue(env, "TargetDir", key, "", kManifest);
      const bool keep = !source.empty() && source.back() == '\\';
      if (entry.keep_existing != keep ||
          entry.source_name != source.substr(0, source.size() - (keep ? 1 : 0)))
        std::abort();
      if (!FitsIniValue(entry.source_name) || !FitsIniValue(entry.target_folder) ||
          HoldsPlaceholder(entry.target_folder))
        std::abort();
      if (target.find('%') == std::string::npos && entry.target_folder != target)
        std::abort();
    }
  }

 private:
  // A new file every time, renamed into place: the settings cache knows a file by its identity,
  // size and time, and an overwrite within one tick of the clock could keep all three.
  void WriteManifest(const std::string& bytes) {
    root_.Put("drive_c/Upg/Upg.new", bytes);
    fs::rename(folder_ / "Upg.new", folder_ / "Upg.ini");
  }

  halv::testing::TempRoot root_;
  fs::path folder_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static Fixture fixture;
  fixture.Run(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
