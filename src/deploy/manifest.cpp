/*
 * Reads the entry count from the payload's INI file, fetches the source names and target folders
 * for the keys 1 to that count, and pairs them by position. A failure to read the count text
 * leaves "0" and so no entries. A text that is no valid count raises an error that reaches the
 * caller, because EntryCount runs outside IgnoreErrors.
 */
#include "deploy/manifest.h"

#include <charconv>
#include <string_view>
#include <unordered_map>

#include "deploy/ignore_errors.h"
#include "platform/error.h"
#include "util/ini.h"
#include "util/strings.h"

namespace halv::deploy {
namespace {

// " 12 " gives 12, "+7" gives 7 and "-3" gives -3, which makes no entries. "12a" and "1 2" leave
// characters unread and raise, as does 40000, which is out of range.
int EntryCount(const std::string& value) {
  const auto bad = [&](const std::string& why) {
    return Error(kErrInternal,
                 "Počet súborov v " + std::string(kManifestName) + " (FileCount=" + value + ") " + why);
  };
  const std::size_t first = value.find_first_not_of(' ');
  if (first == std::string::npos)
    return 0;
  std::string_view digits(value);
  digits = digits.substr(first, value.find_last_not_of(' ') + 1 - first);
  // from_chars reads a minus but no plus; a plus goes, unless a minus follows it ("+-1" has two
  // signs and is no number).
  if (digits.front() == '+' && digits.substr(1, 1) != "-")
    digits.remove_prefix(1);
  long count = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if ((error != std::errc() && error != std::errc::result_out_of_range) ||
      end != digits.data() + digits.size())
    throw bad("nie je celé číslo.");
  // An overflow of long is let through the test above so that a huge number gets the range message
  // and not the one for text that is no number.
  if (error == std::errc::result_out_of_range || count < -32768 || count > 32767)
    throw bad("je mimo rozsahu -32768 až 32767.");
  return static_cast<int>(count);
}

}  // namespace

std::vector<CopyEntry> ReadManifest(platform::Env& env, const std::string& payload_folder,
                                    const std::string& halv_folder, const std::string& system_folder) {
  const std::string manifest = payload_folder + kManifestName;
  std::vector<CopyEntry> entries;
  std::string count_text = "0";
  IgnoreErrors([&] { count_text = util::ReadIniValue(env, "UpgGlobal", "FileCount", "0", manifest); });
  const int count = EntryCount(count_text);
  std::vector<std::string> keys;
  for (int n = 1; n <= count; ++n)
    keys.push_back(std::to_string(n));
  const std::vector<std::string> sources = util::ReadIniValues(env, "SourceFile", keys, "", manifest);
  const std::vector<std::string> targets = util::ReadIniValues(env, "TargetDir", keys, "", manifest);
  // Thousands of entries share a few target folders: each is expanded once.
  std::unordered_map<std::string, std::string> expanded;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    CopyEntry entry;
    // The entry is added even when this block fails, so positions keep matching the manifest's
    // numbers.
    IgnoreErrors([&] {
      entry.source_name = sources[i];
      if (!entry.source_name.empty() && entry.source_name.back() == '\\') {
        entry.source_name.pop_back();
        entry.keep_existing = true;
      }
      auto it = expanded.find(targets[i]);
      if (it == expanded.end()) {
        // The order matters: a "%SystemFolder%" that came in with halv_folder would be expanded as
        // well.
        it = expanded
                 .emplace(targets[i],
                          util::ReplaceText(util::ReplaceText(targets[i], "%HalvFolder%", halv_folder),
                                            "%SystemFolder%", system_folder))
                 .first;
      }
      entry.target_folder = it->second;
    });
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace halv::deploy
