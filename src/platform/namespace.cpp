#include "platform/namespace.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "platform/error.h"
#include "platform/folder_names.h"
#include "platform/text.h"
#include "platform/windows_paths.h"

namespace halv::platform {
namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// How many leading components `prefix` shares with `path`, or -1 when it is no prefix.
long PrefixLength(const fs::path& prefix, const fs::path& path) {
  auto p = path.begin();
  long n = 0;
  for (const auto& part : prefix) {
    if (part.empty())
      continue;  // the empty name behind a trailing separator
    if (p == path.end() || *p != part)
      return -1;
    ++p;
    ++n;
  }
  return n;
}

bool IsLink(const fs::path& host) {
  struct stat st {};
  return ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

fs::path Canonical(const fs::path& p) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : c;
}

}  // namespace

WinNamespace::WinNamespace(fs::path root)
    : root_(std::move(root)),
      dosdevices_((root_ / "dosdevices/").string()),
      drive_c_((root_ / "drive_c").string()) {}

std::string WinNamespace::DriveRoot(char letter, const std::string& windows_path) const {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  // Every path is resolved through here: plain strings and one lstat keep it cheap.
  std::string device = dosdevices_ + lower + ':';
  struct stat st {};
  if (::lstat(device.c_str(), &st) == 0)
    return device;
  if (lower == 'c')
    return drive_c_;
  if (lower == 'z')
    return "/";
  throw Error(kErrDeviceUnavailable, "Jednotka " + std::string{static_cast<char>(std::toupper(lower)), ':'} +
                                         " pre cestu " + windows_path + " neexistuje.");
}

WinNamespace::Location WinNamespace::Parse(const std::string& windows_path) const {
  const std::string& p = windows_path;
  if (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
    // \\server\share\rest: server and share stay fixed under "..".
    return {dosdevices_ + "unc", Normalize(SplitComponents(std::string_view(p).substr(2)), 2)};
  }
  if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
    return {DriveRoot(p[0], p), Normalize(SplitComponents(std::string_view(p).substr(2)))};
  }
  const std::string current = ToWindows(fs::current_path());
  if (!p.empty() && IsSeparator(p[0]))
    return Parse(current.substr(0, 2) + p);
  return Parse(current + "\\" + p);
}

fs::path WinNamespace::ToHost(const std::string& windows_path) const {
  return Locate(windows_path).host;
}

WinNamespace::Found WinNamespace::Locate(const std::string& windows_path) const {
  const Location where = Parse(windows_path);
  Found found;
  // Callers mostly spell existing paths exactly: then one look settles the whole path (an exact
  // match wins at every level), and one more settles a new name in an existing folder.
  std::string exact = where.base;
  for (const std::string& part : where.parts) {
    if (exact.empty() || exact.back() != '/')
      exact += '/';
    exact += part;
  }
  const bool entry = ::lstat(exact.c_str(), &found.st) == 0;
  found.link = entry && S_ISLNK(found.st.st_mode);
  found.exists = entry && (!found.link || ::stat(exact.c_str(), &found.st) == 0);
  if (where.parts.empty() || entry) {
    found.host = std::move(exact);
    return found;
  }
  std::string parent_path = exact.substr(0, exact.size() - where.parts.back().size() - 1);
  if (parent_path.empty())
    parent_path = "/";
  struct stat& parent = found.folder;
  if (::stat(parent_path.c_str(), &parent) == 0 && S_ISDIR(parent.st_mode)) {
    found.has_folder = true;
    const std::string other = FindOtherCase(parent_path, parent, where.parts.back());
    found.host = fs::path(parent_path) / (other.empty() ? where.parts.back() : other);
    found.exists = !other.empty() && ::stat(found.host.c_str(), &found.st) == 0;
    found.link = !other.empty() && IsLink(found.host);
    return found;
  }

  fs::path host = where.base;
  bool resolving = true;
  for (const std::string& part : where.parts) {
    if (resolving) {
      const std::string entry_name = FindEntryNoCase(host, part);
      if (!entry_name.empty()) {
        host /= entry_name;
        continue;
      }
      resolving = false;
    }
    host /= part;
  }
  found.exists = resolving && ::stat(host.c_str(), &found.st) == 0;
  found.link = resolving && IsLink(host);
  found.host = std::move(host);
  return found;
}

std::string WinNamespace::ToWindows(const fs::path& host_path) const {
  const fs::path target = Canonical(fs::absolute(host_path));
  std::string best_prefix = "Z:";
  fs::path best_root = "/";
  long best_length = 0;
  auto consider = [&](const std::string& windows_root, const fs::path& root) {
    const long n = PrefixLength(Canonical(root), target);
    if (n > best_length) {
      best_length = n;
      best_prefix = windows_root;
      best_root = Canonical(root);
    }
  };

  bool have_c = false;
  std::error_code ec;
  for (fs::directory_iterator it(root_ / "dosdevices", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
      have_c = have_c || letter == 'C';
      consider(std::string{letter, ':'}, it->path());
    }
  }
  if (!have_c)
    consider("C:", root_ / "drive_c");

  // A UNC share needs both its server and share components below the unc folder.
  const fs::path unc = Canonical(root_ / "dosdevices" / "unc");
  const long unc_length = PrefixLength(unc, target);
  if (unc_length >= 0 && unc_length + 2 <= std::distance(target.begin(), target.end()) &&
      unc_length + 2 > best_length) {
    auto it = target.begin();
    std::advance(it, unc_length);
    const std::string server = it->string();
    const std::string share = (++it)->string();
    best_prefix = "\\\\" + server + "\\" + share;
    best_root = unc / server / share;
    best_length = unc_length + 2;
  }

  std::string out = best_prefix;
  const fs::path rest = target.lexically_relative(best_root);
  for (const auto& part : rest) {
    if (part.empty() || part == ".")
      continue;
    out += "\\" + part.string();
  }
  if (out.size() == 2 && out[1] == ':')
    out += "\\";
  return out;
}

}  // namespace halv::platform
