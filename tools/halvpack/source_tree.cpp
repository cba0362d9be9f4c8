#include "halvpack/source_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "platform/text.h"
#include "sfx/entry_name.h"
#include "sfx/name_set.h"

namespace halv::pack {
namespace fs = std::filesystem;

namespace {

void CheckName(const fs::path& host, const std::string& name) {
  if (text::ToUtf8(text::ToUtf32(name)) != name)
    throw std::runtime_error("Názov " + host.string() + " nie je v kódovaní UTF-8.");
  if (name.find('\\') != std::string::npos)
    throw std::runtime_error("Názov " + host.string() +
                             " obsahuje \"\\\", ktoré Windows čítajú ako oddeľovač.");
  const std::string reason = payload::UnsafeNameReason(name);
  if (!reason.empty())
    throw std::runtime_error("Názov " + host.string() + " by rozbaľovač odmietol: " + reason + ".");
}

}  // namespace

std::vector<SourceEntry> ListSourceTree(const fs::path& root) {
  struct stat root_st {};
  if (::stat(root.c_str(), &root_st) != 0 || !S_ISDIR(root_st.st_mode))
    throw std::runtime_error("Zdrojový priečinok " + root.string() + " neexistuje.");
  std::vector<SourceEntry> entries;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& host = it->path();
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0)
      throw std::runtime_error("Súbor " + host.string() + " sa nedá prečítať.");
    if (S_ISLNK(st.st_mode)) {
      throw std::runtime_error(host.string() +
                               " je symbolický odkaz; balík smie obsahovať len súbory a priečinky.");
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      throw std::runtime_error(
          host.string() +
          " je zvláštny súbor (zariadenie, rúra, soket); balík smie obsahovať len súbory "
          "a priečinky.");
    }
    SourceEntry entry;
    entry.host = host;
    entry.name = host.lexically_relative(root).generic_string();
    CheckName(host, entry.name);
    entry.folder = S_ISDIR(st.st_mode);
    entry.permissions = st.st_mode & 0777;
    entry.modified = st.st_mtim.tv_sec;
    entry.size = entry.folder ? 0 : static_cast<uint64_t>(st.st_size);
    if (entry.folder)
      entry.name += '/';
    entries.push_back(std::move(entry));
  }
  if (ec)
    throw std::runtime_error("Priečinok " + root.string() + " sa nedá prečítať: " + ec.message() + ".");
  std::sort(entries.begin(), entries.end(),
            [](const SourceEntry& a, const SourceEntry& b) { return a.name < b.name; });
  payload::NameSet names;
  for (const SourceEntry& entry : entries) {
    const std::string clash = names.Add(entry.name, entry.folder);
    if (!clash.empty())
      throw std::runtime_error("Priečinok " + root.string() + " nemožno zbaliť: " + clash + ".");
  }
  return entries;
}

}  // namespace halv::pack
