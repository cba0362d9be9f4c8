#include "halvpack/source_tree.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "halvpack/host.h"
#include "platform/text.h"
#include "sfx/entry_name.h"
#include "sfx/name_set.h"

namespace halv::pack {
namespace fs = std::filesystem;

namespace {

void CheckName(const fs::path& host, const std::string& name) {
  if (text::ToUtf8(text::ToUtf32(name)) != name)
    throw std::runtime_error("Názov " + Utf8(host) + " nie je v kódovaní UTF-8.");
  if (name.find('\\') != std::string::npos)
    throw std::runtime_error("Názov " + Utf8(host) + " obsahuje \"\\\", ktoré Windows čítajú ako oddeľovač.");
  const std::string reason = payload::UnsafeNameReason(name);
  if (!reason.empty())
    throw std::runtime_error("Názov " + Utf8(host) + " by rozbaľovač odmietol: " + reason + ".");
}

}  // namespace

std::vector<SourceEntry> ListSourceTree(const fs::path& root) {
  std::error_code ec;
  if (!fs::is_directory(root, ec))
    throw std::runtime_error("Zdrojový priečinok " + Utf8(root) + " neexistuje.");
  std::vector<SourceEntry> entries;
  fs::recursive_directory_iterator it(root, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& host = it->path();
    const HostEntry found = LookAt(host);
    if (found.kind == HostEntry::kLink)
      throw std::runtime_error(Utf8(host) +
                               " je symbolický odkaz; balík smie obsahovať len súbory a priečinky.");
    if (found.kind == HostEntry::kOther) {
      throw std::runtime_error(
          Utf8(host) +
          " je zvláštny súbor (zariadenie, rúra, soket); balík smie obsahovať len súbory "
          "a priečinky.");
    }
    SourceEntry entry;
    entry.host = host;
    const std::u8string name = host.lexically_relative(root).generic_u8string();
    entry.name.assign(name.begin(), name.end());
    CheckName(host, entry.name);
    entry.folder = found.kind == HostEntry::kFolder;
    entry.permissions = found.permissions;
    entry.modified = found.modified;
    entry.size = entry.folder ? 0 : found.size;
    if (entry.folder)
      entry.name += '/';
    entries.push_back(std::move(entry));
  }
  if (ec)
    throw std::runtime_error("Priečinok " + Utf8(root) + " sa nedá prečítať: " + ec.message() + ".");
  std::sort(entries.begin(), entries.end(),
            [](const SourceEntry& a, const SourceEntry& b) { return a.name < b.name; });
  payload::NameSet names;
  for (const SourceEntry& entry : entries) {
    const std::string clash = names.Add(entry.name, entry.folder);
    if (!clash.empty())
      throw std::runtime_error("Priečinok " + Utf8(root) + " nemožno zbaliť: " + clash + ".");
  }
  return entries;
}

}  // namespace halv::pack
