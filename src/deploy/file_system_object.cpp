/*
 * Resolves a path, with wildcards allowed in its last component, to a list of names and then
 * copies or deletes those names one by one through the Env. The public operations share one
 * course: Split the path, ask Matches for the names, raise an error when there are none, and hand
 * each name to a private worker. The copy operations also settle whether the destination is a
 * receiving folder or the path of the copy itself. The tree workers call themselves for subfolders
 * and pass files to the single-file workers, so the link, overwrite and read-only rules hold at
 * any depth.
 */
#include "deploy/file_system_object.h"

#include <vector>

#include "platform/error.h"
#include "util/strings.h"

namespace halv::deploy {
namespace {

// A path split before its last component: "C:\x\Lib\*" → "C:\x\Lib\" and "*".
struct PathParts {
  std::string folder;  // with its trailing separator; "" for a bare name
  std::string name;
  bool wildcard = false;
};

// "C:\x\*.dll" gives the folder "C:\x\" and the name "*.dll" with wildcard set. A path that ends
// in a separator gives an empty name, so the folder operations strip the trailing backslash before
// they call this. Wildcards in the folder part are not looked at.
PathParts Split(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  PathParts parts;
  parts.folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  parts.name = cut == std::string::npos ? path : path.substr(cut + 1);
  parts.wildcard = parts.name.find_first_of("*?") != std::string::npos;
  return parts;
}

// The folder to list for a path: a bare name lies in the current folder.
std::string ListedFolder(const PathParts& parts) {
  return parts.folder.empty() ? "." : parts.folder;
}

// Either slash counts. An empty path has to be ruled out first, since back() on an empty string is
// undefined.
bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

std::string Join(const std::string& folder, const std::string& name) {
  return util::EnsureBackslash(folder) + name;
}

// The names that a path stands for: the matches of a wildcard, or the one name when it exists.
std::vector<std::string> Matches(platform::Env& env, const PathParts& parts, bool folders) {
  if (parts.wildcard) {
    return folders ? env.ListFolders(ListedFolder(parts), parts.name)
                   : env.ListFiles(ListedFolder(parts), parts.name);
  }
  // Without a wildcard the existence test is for the kind asked for, so the callers can treat an
  // empty list as "not found" in both cases.
  const std::string path = parts.folder + parts.name;
  if (folders ? env.FolderExists(path) : env.FileExists(path))
    return {parts.name};
  return {};
}

// The error number is the same for a pattern and a single name; the wording alone differs.
Error NoFileMatches(const std::string& path, bool wildcard) {
  return wildcard ? Error(kErrFileNotFound, "Žiadny súbor nezodpovedá " + path + ".")
                  : Error(kErrFileNotFound, "Súbor " + path + " sa nenašiel.");
}

Error NoFolderMatches(const std::string& path, bool wildcard) {
  return wildcard ? Error(kErrPathNotFound, "Žiadny priečinok nezodpovedá " + path + ".")
                  : Error(kErrPathNotFound, "Priečinok " + path + " sa nenašiel.");
}

bool IsLink(platform::Env& env, const std::string& path) {
  return (env.GetFileAttributes(path) & platform::kAttrReparsePoint) != 0;
}

// What a link reaches may lie anywhere, outside the installation too: a copy never takes it in.
Error LinkNotCopied(const std::string& path) {
  return Error(kErrPathFileAccess, path + " je symbolický odkaz; kopírovanie odkazy nenasleduje.");
}

// The destination may come with its trailing backslash, which is taken off for the test.
void RequireFolder(platform::Env& env, const std::string& folder) {
  if (!env.FolderExists(util::StripBackslash(folder)))
    throw Error(kErrPathNotFound, "Cieľový priečinok " + folder + " sa nenašiel.");
}

}  // namespace

void FileSystemObject::CopyFile(const std::string& source, const std::string& destination, bool overwrite) {
  const PathParts parts = Split(source);
  // The names are collected before the first copy, so files that the copying itself creates do not
  // join the list.
  const std::vector<std::string> names = Matches(env_, parts, false);
  if (names.empty())
    throw NoFileMatches(source, parts.wildcard);
  // "C:\x\*.dll" to "D:\y" puts a.dll at "D:\y\a.dll", whereas "C:\x\a.dll" to "D:\y" makes a file
  // named "D:\y". Join adds the separator that a wildcard copy's destination may lack.
  const bool into_folder = parts.wildcard || EndsWithSeparator(destination);
  if (into_folder)
    RequireFolder(env_, destination);
  for (const std::string& name : names)
    CopyOneFile(parts.folder + name, into_folder ? Join(destination, name) : destination, overwrite);
}

void FileSystemObject::CopyFolder(const std::string& source, const std::string& destination, bool overwrite) {
  const PathParts parts = Split(util::StripBackslash(source));
  const std::vector<std::string> names = Matches(env_, parts, true);
  if (names.empty())
    throw NoFolderMatches(source, parts.wildcard);
  const bool into_folder = parts.wildcard || EndsWithSeparator(destination);
  if (into_folder)
    RequireFolder(env_, destination);
  for (const std::string& name : names)
    CopyTree(parts.folder + name, into_folder ? Join(destination, name) : destination, overwrite);
}

void FileSystemObject::DeleteFile(const std::string& path, bool force) {
  const PathParts parts = Split(path);
  const std::vector<std::string> names = Matches(env_, parts, false);
  if (names.empty())
    throw NoFileMatches(path, parts.wildcard);
  for (const std::string& name : names)
    DeleteOneFile(parts.folder + name, force);
}

void FileSystemObject::DeleteFolder(const std::string& path, bool force) {
  const PathParts parts = Split(util::StripBackslash(path));
  const std::vector<std::string> names = Matches(env_, parts, true);
  if (names.empty())
    throw NoFolderMatches(path, parts.wildcard);
  for (const std::string& name : names)
    DeleteTree(parts.folder + name, force);
}

void FileSystemObject::CopyOneFile(const std::string& source, const std::string& target, bool overwrite) {
  if (IsLink(env_, source))
    throw LinkNotCopied(source);
  if (!overwrite && env_.FileExists(target))
    throw Error(kErrFileExists, "Súbor " + target + " už existuje.");
  // The false lets the Env replace an existing target; the refusal for a copy without overwrite
  // has been made above.
  env_.CopyFile(source, target, false);
}

void FileSystemObject::CopyTree(const std::string& source, const std::string& target, bool overwrite) {
  // A copy below its own source would find itself again while it is being made.
  const std::string from = env_.HostPath(source).lexically_normal().string() + "/";
  // The "/" at the end of both paths makes the comparison go by whole components: a copy of
  // "/a/Lib" to "/a/Lib/x" or onto itself is refused, one to "/a/Lib2" is not.
  const std::string to = env_.HostPath(target).lexically_normal().string() + "/";
  if (to.compare(0, from.size(), from) == 0)
    throw Error(kErrPermissionDenied, "Priečinok " + source + " nemožno kopírovať do " + target + ".");
  // Tested before the target is created, so a refused link leaves no empty folder behind. Linked
  // subfolders are caught here too, when the recursion reaches them.
  if (IsLink(env_, source))
    throw LinkNotCopied(source);
  // Merging into a linked folder would write wherever it leads.
  if (env_.FolderExists(target) && IsLink(env_, target))
    throw LinkNotCopied(target);
  // An existing folder is merged into, but a file of that name stops the copy even with overwrite.
  if (!env_.FolderExists(target)) {
    if (env_.FileExists(target))
      throw Error(kErrFileExists, "Súbor " + target + " už existuje.");
    env_.CreateFolder(target);
  }
  for (const std::string& name : env_.ListFiles(source, "*"))
    CopyOneFile(Join(source, name), Join(target, name), overwrite);
  for (const std::string& name : env_.ListFolders(source, "*"))
    CopyTree(Join(source, name), Join(target, name), overwrite);
}

void FileSystemObject::DeleteOneFile(const std::string& path, bool force) {
  // The attributes are replaced by archive alone, which drops the read-only flag that would make
  // the deletion fail.
  if (force && (env_.GetFileAttributes(path) & platform::kAttrReadOnly) != 0)
    env_.SetFileAttributes(path, platform::kAttrArchive);
  env_.DeleteFile(path);
}

void FileSystemObject::DeleteTree(const std::string& folder, bool force) {
  // A linked folder goes as the link: what it reaches is not this tree's to delete.
  if (IsLink(env_, folder)) {
    env_.RemoveFolder(folder);
    return;
  }
  // The contents go before the folder. A failure below leaves this function before RemoveFolder,
  // so the folders above an undeletable file remain.
  for (const std::string& name : env_.ListFiles(folder, "*"))
    DeleteOneFile(Join(folder, name), force);
  for (const std::string& name : env_.ListFolders(folder, "*"))
    DeleteTree(Join(folder, name), force);
  env_.RemoveFolder(folder);
}

}  // namespace halv::deploy
