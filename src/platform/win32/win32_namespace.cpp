/*
 * Translates paths between Windows form and host form, over the real namespace when root_ is empty
 * and over a folder tree below root_ otherwise. ToHost normalizes the components and appends them
 * to the base that the drive or share selects; a path without a drive is first completed from the
 * current folder, which ToWindows supplies. ToWindows goes the other way and keeps the candidate
 * folder that covers most of the target. Drive folders are looked up on disk during the call, not
 * remembered.
 */
#include "platform/win32/win32_namespace.h"

#include <cctype>
#include <cwctype>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/error.h"
#include "platform/windows_paths.h"

namespace halv::platform::win32 {
namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsDrive(std::string_view p) {
  return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

// The char8_t string makes the path read the bytes as UTF-8; plain char would go through the
// system's code page.
fs::path FromUtf8(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

fs::path Joined(fs::path base, const std::vector<std::string>& parts) {
  for (const std::string& part : parts)
    base /= FromUtf8(part);
  return base;
}

// How many leading components `prefix` shares with `path` without regard to letter case, as the
// file system compares them, or -1 when it is no prefix.
long PrefixLength(const fs::path& prefix, const fs::path& path) {
  auto p = path.begin();
  // Root name and root folder count too: C:\Root against c:\root\x gives 3. Whole components are
  // compared, so C:\ab is no prefix of C:\abc.
  long n = 0;
  for (const auto& part : prefix) {
    if (part.empty())
      continue;  // the empty name behind a trailing separator
    if (p == path.end())
      return -1;
    std::wstring a = part.wstring(), b = p->wstring();
    for (wchar_t& c : a)
      c = static_cast<wchar_t>(std::towlower(c));
    for (wchar_t& c : b)
      c = static_cast<wchar_t>(std::towlower(c));
    if (a != b)
      return -1;
    ++p;
    ++n;
  }
  return n;
}

fs::path Absolute(const fs::path& p) {
  std::error_code ec;
  // Resolves links in the part that exists, so a drive folder that is a link compares equal to
  // paths below its target.
  fs::path full = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return ec ? fs::absolute(p).lexically_normal() : full;
}

}  // namespace

DriveMap::DriveMap(fs::path root) : root_(std::move(root)) {}

fs::path DriveMap::ToHost(const std::string& windows_path) const {
  const std::string& p = windows_path;
  if (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
    // \\server\share\rest: server and share stay fixed under "..".
    const std::vector<std::string> parts = Normalize(SplitComponents(std::string_view(p).substr(2)), 2);
    if (!root_.empty())
      return Joined(root_ / "dosdevices" / "unc", parts);
    return Joined(fs::path(L"\\\\"), parts);
  }
  if (!IsDrive(p)) {
    // With D:\work current, \x becomes D:\x and x becomes D:\work\x.
    const std::string current = ToWindows(fs::current_path());
    return ToHost(!p.empty() && IsSeparator(p[0]) ? current.substr(0, 2) + p : current + "\\" + p);
  }
  const std::vector<std::string> parts = Normalize(SplitComponents(std::string_view(p).substr(2)));
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(p[0])));
  // The backslash matters: appending x to a bare C: would give C:x, which is relative to that
  // drive's current folder.
  if (root_.empty())
    return Joined(fs::path(std::string{static_cast<char>(std::toupper(letter)), ':', '\\'}), parts);
  std::error_code ec;
  const fs::path device = root_ / "dosdevices" / std::string{letter, ':'};
  // A failed check counts as no folder, leaving drive_c for C: and the error for other letters.
  if (fs::is_directory(device, ec))
    return Joined(device, parts);
  if (letter == 'c')
    return Joined(root_ / "drive_c", parts);
  throw Error(kErrDeviceUnavailable, "Jednotka " + std::string{static_cast<char>(std::toupper(letter)), ':'} +
                                         " pre cestu " + windows_path + " neexistuje.");
}

std::string DriveMap::ToWindows(const fs::path& host_path) const {
  const fs::path target = Absolute(host_path);
  std::string best_prefix;
  fs::path best_root;
  long best_length = 0;
  auto consider = [&](const std::string& windows_root, const fs::path& folder) {
    const long n = PrefixLength(Absolute(folder), target);
    if (n > best_length) {
      best_length = n;
      best_prefix = windows_root;
      best_root = Absolute(folder);
    }
  };
  if (!root_.empty()) {
    bool have_c = false;
    std::error_code ec;
    for (fs::directory_iterator it(root_ / "dosdevices", ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = ToUtf8(it->path().filename());
      if (IsDrive(name) && name.size() == 2) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        have_c = have_c || letter == 'C';
        consider(std::string{letter, ':'}, it->path());
      }
    }
    if (!have_c)
      consider("C:", root_ / "drive_c");
    // A share needs both its server and its name below the unc folder.
    const fs::path unc = Absolute(root_ / "dosdevices" / "unc");
    const long below = PrefixLength(unc, target);
    if (below >= 0 && below + 2 <= std::distance(target.begin(), target.end()) && below + 2 > best_length) {
      auto it = target.begin();
      std::advance(it, below);
      const fs::path server = *it;
      const fs::path share = *++it;
      best_prefix = "\\\\" + ToUtf8(server) + "\\" + ToUtf8(share);
      best_root = unc / server / share;
      best_length = below + 2;
    }
  }
  if (best_length == 0)
    return ToUtf8(target.lexically_normal().make_preferred());
  std::string out = best_prefix;
  for (const auto& part : target.lexically_relative(best_root)) {
    if (!part.empty() && part != ".")
      out += "\\" + ToUtf8(part);
  }
  // A drive's own folder leaves only "C:", which needs the backslash to mean its top; a share
  // needs none.
  if (out.size() == 2 && out[1] == ':')
    out += "\\";
  return out;
}

}  // namespace halv::platform::win32
