#pragma once

// INI (profile) files as the Windows profile functions read and write them. The functions work
// on the raw bytes of the file (code page 1250) and take and give UTF-8 names and values.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace halv::platform::profile {

// The value of `key` in `section` of the file's bytes, or nothing when the section or the key is
// missing. Sections and keys match without regard to case; blanks around keys and values are
// trimmed; one pair of enclosing quotes ("..." or '...') is removed. The first matching section
// and, within it, the first matching key win.
std::optional<std::string> FindValue(const std::string& bytes, const std::string& section,
                                     const std::string& key);

// The keys of one file read once, for many look-ups with FindValue's rules.
class Index {
 public:
  explicit Index(const std::string& bytes);
  std::optional<std::string> Find(const std::string& section, const std::string& key) const;

 private:
  // Folded section name → folded key name → value; the first section and key of a name win.
  std::map<std::string, std::map<std::string, std::string>> sections_;
};

// What tells one state of a file from another: which file it is (volume or device, and file
// number), its size where the system gives it cheaply, and its write time.
struct FileStamp {
  uint64_t device = 0;
  uint64_t file = 0;
  uint64_t size = 0;
  int64_t write_time = 0;
  bool operator==(const FileStamp&) const = default;
};

// Settings files read and indexed once while each stays the same file in the same state: a
// manifest of thousands of entries is asked for every one of them. At most 16 files are kept.
class IndexCache {
 public:
  // The index of the file at `host` (any text that names it on the host) now `stamp`; `read`
  // gives its bytes when it has to be read again.
  std::shared_ptr<const Index> Get(const std::string& host, const FileStamp& stamp,
                                   const std::function<std::string()>& read);

 private:
  struct Kept {
    FileStamp stamp;
    std::shared_ptr<const Index> index;
  };
  std::map<std::string, Kept> kept_;
};

// The values of `keys` in `section` as GetPrivateProfileString gives them: from `index` (null for
// a file that is missing or cannot be read), `fallback` for a key it lacks, each cut to its first
// `max_chars` characters. A look-up that fails reads as a missing key.
std::vector<std::string> Values(const Index* index, const std::string& section,
                                const std::vector<std::string>& keys, const std::string& fallback,
                                std::size_t max_chars);

// The file's bytes with `key` in `section` set to `value`: an existing key line is rewritten in
// place, a missing key is added at the end of its section, a missing section is appended at the
// end of the file. Every other byte is kept as it was. New lines end in CR LF.
std::string WithValue(const std::string& bytes, const std::string& section, const std::string& key,
                      const std::string& value);

}  // namespace halv::platform::profile
