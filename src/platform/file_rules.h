#pragma once

// The Windows rules for changing a file, which every Env checks itself before it asks the host:
// a privileged process (root on Linux, any process under Wine running as root) would otherwise
// write over a read-only file, copy onto a hidden one, replace a name on a rename or lose a
// change of letter case. Each Env describes what it found at a name as an Entry; the checks here
// decide and throw the error Windows gives, so the two Envs refuse the same things in the same
// words.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace halv::platform {

// What a name reaches, as the Env looked at it just before the change.
struct Entry {
  bool exists = false;  // the name reaches a file or folder (a link: what it reaches exists)
  bool link = false;    // the name itself is a symbolic link (or another reparse point)
  bool folder = false;  // what the name reaches is a folder
  bool read_only = false;
  bool hidden = false;
};

// Whether some handle, in this process or another, holds the file. Asked only when every cheaper
// rule has passed, since finding out costs the host an open.
using HeldQuery = std::function<bool()>;

// A name starting with "." is hidden on every Env: the program's own temporary files are.
bool IsHiddenName(std::string_view name);

// The attribute bits (see Attribute) of what an existing name reaches. A link shows as what it
// reaches, as a junction shows as a folder, and says that it is one; a link to nothing is an
// archive. Folders have no read-only state.
uint32_t AttributesOf(const Entry& entry);

// Writing a whole file onto `path` (a copy or a write): never through a link there, never onto a
// folder, an existing name only without `fail_if_exists`, never onto the source itself
// (`same_as_source`), never onto a read-only, hidden or held file.
void CheckWriteTarget(const Entry& target, const std::string& path, bool fail_if_exists, bool same_as_source,
                      const HeldQuery& held);

// Appending to `path`: a missing name is created; otherwise the rules of writing onto it, except
// that a hidden file takes appends (the log may be hidden).
void CheckAppendTarget(const Entry& target, const std::string& path, const HeldQuery& held);

// Deleting an existing `path`: a link goes as the link whatever it reaches, unless it reaches a
// folder (RemoveFolder takes that); a folder, a read-only or a held file stays.
void CheckDelete(const Entry& entry, const std::string& path, const HeldQuery& held);

// Renaming `source_path` to `target_path`: a held file cannot move, and an existing target stops
// the rename unless it is the source itself under another spelling (`same_file`). Returns true for
// that case, a change of letter case only, which Windows performs.
bool CheckMove(const Entry& source, const std::string& source_path, const HeldQuery& source_held,
               const Entry& target, bool same_file, const std::string& target_path);

// Putting the existing `path` in place of another file: not a link, not held.
void CheckReplacement(const Entry& replacement, const std::string& path, const HeldQuery& held);
// The file that a replacement takes the place of, when there is one: not a link, not read-only,
// not held.
void CheckReplaced(const Entry& target, const std::string& path, const HeldQuery& held);

}  // namespace halv::platform
