/*
 * Checks reading and writing of ini text, first on plain strings and then through the cache and an
 * Env. FindValue and WithValue work on the bytes of a whole file, so their tests are tables of
 * file contents, and each written result is also read back with FindValue. File bytes are in code
 * page 1250 while names and values passed by the caller are UTF-8, so accented cases cover the
 * conversion both ways. The cache tests count file reads and then change a real file under a
 * temporary root.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "platform/env.h"
#include "support/temp_root.h"

namespace halv::platform::profile {
namespace {

using namespace std::string_literals;

// Bytes are code page 1250: "\xC8" is "Č", "\xE8" "č", "\x8A" "Š", "\x9A" "š", "\x8E" "Ž",
// "\x9E" "ž", "\x9D" "ť", "\x8D" "Ť", "\xED" "í", "\xCD" "Í", "\xE1" "á".

struct FindCase {
  const char* what;
  // The whole file in code page 1250; the section, key and expected value below are UTF-8.
  std::string bytes;
  std::string section;
  std::string key;
  // No value means that the key was not found, which differs from an empty string: "K=" and K=""
  // both count as present.
  std::optional<std::string> expected;
};

// Names the case in test listings, so test names stay the same from run to run.
void PrintTo(const FindCase& c, std::ostream* os) {
  *os << c.what;
}

// One table row makes one test, so a failing row does not hide the ones after it.
class ProfileFindValueTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(ProfileFindValueTest, ReadsAsTheProfileFunctionsDo) {
  const FindCase& c = GetParam();
  // Compares optionals, so a missing key and an empty value cannot pass for each other.
  EXPECT_EQ(FindValue(c.bytes, c.section, c.key), c.expected) << c.what;
}

// Shared by the plain cases. The keys "1" and "2" exist only in SourceFile, which lets a case show
// that a lookup does not stray from its section.
const std::string kUpgIni =
    "; Upg.ini\r\n"
    "[UpgGlobal]\r\n"
    "FileCount=2\r\n"
    "\r\n"
    "[SourceFile]\r\n"
    "1=HalvDta.mdb\r\n"
    "2=Halvora.exe\r\n";

// Blanks are trimmed before one matching pair of quotes is removed, so blanks inside the quotes
// survive. Only the first of several sections with the same name is searched, even when the key
// stands in a later one. In the literals, a letter that is also a hex digit is written as an
// escape after another escape: "\xC8\x41STI" is "ČASTI", whereas "\xC8A" would be read as one
// number too large for a byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileFindValueTest,
    ::testing::Values(
        FindCase{"plain", kUpgIni, "UpgGlobal", "FileCount", "2"},
        FindCase{"second section", kUpgIni, "SourceFile", "2", "Halvora.exe"},
        FindCase{"ascii case", kUpgIni, "UPGGLOBAL", "filecount", "2"},
        FindCase{"missing key", kUpgIni, "UpgGlobal", "Count", std::nullopt},
        FindCase{"missing section", kUpgIni, "TargetDir", "1", std::nullopt},
        FindCase{"key of another section", kUpgIni, "UpgGlobal", "1", std::nullopt},
        FindCase{"accented section and key, other case", "[\xC8\x41STI]\r\n\x8Eiados\x9D=\xE8\xED\x9Alo\r\n",
                 "časti", "ŽIADOSŤ", "číšlo"},
        FindCase{"accented, small letters in the file", "[\xE8\x61sti]\r\n\x9Eiados\x9D=1\r\n", "ČASTI",
                 "ŽIADOSŤ", "1"},
        FindCase{"accent still counts", "[Cast]\r\nA=1\r\n", "Čast", "A", std::nullopt},
        FindCase{"blanks and tabs trimmed", "  [S]\r\n \t Key \t=  \t value  x \t\r\n", "S", "Key",
                 "value  x"},
        FindCase{"caller's blanks trimmed", "[S]\r\nKey=1\r\n", " S ", "\tKey ", "1"},
        FindCase{"double quotes removed", "[S]\r\nK=\"  in quotes  \"\r\n", "S", "K", "  in quotes  "},
        FindCase{"single quotes removed", "[S]\r\nK='x'\r\n", "S", "K", "x"},
        FindCase{"only one pair removed", "[S]\r\nK=\"\"x\"\"\r\n", "S", "K", "\"x\""},
        FindCase{"quotes that do not pair", "[S]\r\nK=\"x'\r\n", "S", "K", "\"x'"},
        FindCase{"a lone quote", "[S]\r\nK=\"\r\n", "S", "K", "\""},
        FindCase{"empty quotes", "[S]\r\nK=\"\"\r\n", "S", "K", ""},
        FindCase{"empty value is present", "[S]\r\nK=\r\n", "S", "K", ""},
        FindCase{"value holding = and ;", "[S]\r\nK=a=b ; c\r\n", "S", "K", "a=b ; c"},
        FindCase{"first of duplicate keys", "[S]\r\nK=1\r\nk=2\r\n", "S", "K", "1"},
        FindCase{"first of duplicate sections", "[S]\r\nK=1\r\n[T]\r\nK=2\r\n[s]\r\nK=3\r\nL=4\r\n", "S", "K",
                 "1"},
        FindCase{"later duplicate section not read", "[S]\r\nK=1\r\n[s]\r\nL=4\r\n", "S", "L", std::nullopt},
        FindCase{"comment line", "[S]\r\n;K=1\r\nK=2\r\n", "S", "K", "2"},
        FindCase{"indented comment only", "[S]\r\n  ;K=1\r\n", "S", "K", std::nullopt},
        FindCase{"line without = is no key", "[S]\r\nK\r\nK2=1\r\n", "S", "K", std::nullopt},
        FindCase{"key before any section", "K=1\r\n[S]\r\n", "S", "K", std::nullopt},
        FindCase{"text after the section header", "[S] ; pozn\xE1mka\r\nK=1\r\n", "S", "K", "1"},
        FindCase{"LF line ends", "[S]\nA=1\nB=2\n", "S", "B", "2"},
        FindCase{"CR line ends", "[S]\rA=1\rB=2", "S", "B", "2"},
        FindCase{"mixed line ends", "[S]\rA=1\n[T]\r\nB=2\r", "T", "B", "2"},
        FindCase{"last line without line end", "[S]\r\nK=end", "S", "K", "end"},
        FindCase{"empty file", "", "S", "K", std::nullopt}));

struct WriteCase {
  const char* what;
  // This and the expected result are raw file bytes; the section, key and value between them are
  // UTF-8.
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  // The whole file is compared, so a change to any line other than the key's shows up too.
  std::string after;
};

// Names the case in test listings, so test names stay the same from run to run.
void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.what;
}

class ProfileWithValueTest : public ::testing::TestWithParam<WriteCase> {};

// Besides comparing bytes, this feeds the result back to FindValue, so the writer and the reader
// must agree on which section and key are meant. With duplicate sections, a key written into the
// second one would not be found again.
TEST_P(ProfileWithValueTest, ChangesOnlyTheKey) {
  const WriteCase& c = GetParam();
  const std::string after = WithValue(c.before, c.section, c.key, c.value);
  EXPECT_EQ(after, c.after) << c.what;
  EXPECT_EQ(FindValue(after, c.section, c.key), c.value) << c.what;
}

// Bytes that no reader should ever touch: a NUL, cp1250's unassigned 0x81, 0xFF, lone CRs.
const std::string kOddBytes = "; \x81\xFF\x00 x\r"s;

// A rewritten line keeps the file's spelling of the key and its own line end, but loses blanks
// around the "=" and anything after the old value, such as "; old". A new key goes after the
// section's last key, or directly under the header if there is none. Added lines end in CR LF even
// in a file with LF ends: "[S]\n;A=1" with A set to 2 becomes "[S]\nA=2\r\n;A=1". A last line
// without a line end gets one before anything is added after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWithValueTest,
    ::testing::Values(
        WriteCase{"rewrites in place with the file's key spelling",
                  "; Halvora.ini\r\n[Database]\r\nLinkedDBPath=C:\\A\r\nIMPORTCHECKED = False ; old\r\n\r\n"
                  "[Other]\r\nImportChecked=1\r\n",
                  "database", "ImportChecked", "True",
                  "; Halvora.ini\r\n[Database]\r\nLinkedDBPath=C:\\A\r\nIMPORTCHECKED=True\r\n\r\n"
                  "[Other]\r\nImportChecked=1\r\n"},
        WriteCase{"keeps other line ends and odd bytes",
                  kOddBytes + "\n[S]\n  Key = \"old\"  \r" + kOddBytes + "\nNext=1", "S", "key", "new",
                  kOddBytes + "\n[S]\nKey=new\r" + kOddBytes + "\nNext=1"},
        WriteCase{"adds a key after the last key, before blank lines",
                  "[S]\r\nA=1\r\n; pozn\r\nB=2\r\n; koniec\r\n\r\n\r\n[T]\r\nB=2\r\n", "S", "C", "3",
                  "[S]\r\nA=1\r\n; pozn\r\nB=2\r\nC=3\r\n; koniec\r\n\r\n\r\n[T]\r\nB=2\r\n"},
        WriteCase{"adds a key to the last section", "[S]\r\nA=1\r\n\r\n", "S", "B", "2",
                  "[S]\r\nA=1\r\nB=2\r\n\r\n"},
        WriteCase{"adds a key after a last line without line end", "[S]\r\nA=1", "S", "B", "2",
                  "[S]\r\nA=1\r\nB=2\r\n"},
        WriteCase{"adds a key to a section without keys", "[S]\n;A=1\n\n[T]\n", "S", "A", "2",
                  "[S]\nA=2\r\n;A=1\n\n[T]\n"},
        WriteCase{"adds a key after a header without line end", "[S]", "S", "A", "1", "[S]\r\nA=1\r\n"},
        WriteCase{"writes into the first of duplicate sections", "[S]\r\nA=1\r\n[s]\r\nB=2\r\n", "S", "B",
                  "3", "[S]\r\nA=1\r\nB=3\r\n[s]\r\nB=2\r\n"},
        WriteCase{"appends a missing section", "[S]\r\nA=1\r\n", "T", "B", "2",
                  "[S]\r\nA=1\r\n[T]\r\nB=2\r\n"},
        WriteCase{"appends after a last line without line end", "[S]\r\nA=1", "T", "B", "2",
                  "[S]\r\nA=1\r\n[T]\r\nB=2\r\n"},
        WriteCase{"appends after a file ending in LF", "[S]\nA=1\n", "T", "B", "2",
                  "[S]\nA=1\n[T]\r\nB=2\r\n"},
        WriteCase{"creates the only section of an empty file", "", "Database", "ImportChecked", "True",
                  "[Database]\r\nImportChecked=True\r\n"},
        WriteCase{"caller's blanks are not written", "", " S ", " K ", "v", "[S]\r\nK=v\r\n"},
        WriteCase{"accented names match and values are cp1250", "[\xC8\x61sti]\r\nPo\xE8\x65t=1\r\n", "ČASTI",
                  "POČET", "Žiť", "[\xC8\x61sti]\r\nPo\xE8\x65t=\x8Ei\x9D\r\n"},
        WriteCase{"accented new section", "", "Časti", "Počet", "č", "[\xC8\x61sti]\r\nPo\xE8\x65t=\xE8\r\n"},
        WriteCase{"empty value", "[S]\r\nA=1\r\n", "S", "A", "", "[S]\r\nA=\r\n"}));

// The character takes three bytes in UTF-8 but becomes a single question mark, so the conversion
// goes by characters. The loss is permanent: reading back gives "a?b".
TEST(ProfileEncodingTest, TextOutsideTheCodePageBecomesQuestionMarks) {
  const std::string after = WithValue("[S]\r\n", "S", "K", "a日b");
  EXPECT_EQ(after, "[S]\r\nK=a?b\r\n");
  EXPECT_EQ(FindValue(after, "S", "K"), "a?b");
}

// The cache holds one index per path along with the stamp it was read under, and calls the given
// reader only when the stamp differs.
TEST(ProfileIndexCacheTest, AFileIsReadAgainOnlyWhenItsStampChanges) {
  IndexCache cache;
  int reads = 0;
  // Makes a reader that counts its calls and returns fixed bytes, so a test can tell a cached
  // answer from a fresh one.
  const auto read = [&](const char* bytes) {
    return [&reads, bytes] {
      ++reads;
      return std::string(bytes);
    };
  };
  const FileStamp first{1, 2, 10, 100};
  EXPECT_EQ(cache.Get("a.ini", first, read("[S]\r\nK=1\r\n"))->Find("S", "K"), "1");
  // This reader would give "2"; getting "1" shows that it was not called while the stamp stayed
  // the same.
  EXPECT_EQ(cache.Get("a.ini", first, read("[S]\r\nK=2\r\n"))->Find("S", "K"), "1");
  EXPECT_EQ(reads, 1);
  // Each stamp differs from the first in one field, so every field has to take part in the
  // comparison. The last differs by just 1.
  for (const FileStamp changed : {FileStamp{9, 2, 10, 100}, FileStamp{1, 9, 10, 100}, FileStamp{1, 2, 9, 100},
                                  FileStamp{1, 2, 10, 101}}) {
    EXPECT_EQ(cache.Get("a.ini", changed, read("[S]\r\nK=3\r\n"))->Find("S", "K"), "3");
    // Going back to the first stamp reads again, because the entry for it was replaced by the one
    // before.
    EXPECT_EQ(cache.Get("a.ini", first, read("[S]\r\nK=1\r\n"))->Find("S", "K"), "1");
  }
  // One read at the start, then two in each of the four passes: 1 + 4 * 2 = 9.
  EXPECT_EQ(reads, 9);
}

// Through an Env: a settings file that another program rewrites in place, to the same size, later,
// is read anew; one that the Env replaces is too.
TEST(ProfileIndexCacheTest, ASettingsFileChangedAfterItWasReadReadsAnew) {
  testing::TempRoot root;
  const std::filesystem::path host =
      root.Put("drive_c/Halvora/Halvora.ini", "[Database]\r\nPath=C:\\A.mdb\r\n");
  Env& env = root.Env();
  const std::string ini = "C:\\Halvora\\Halvora.ini";
  // This first read fills the cache; without it the later reads would prove nothing about stale
  // entries.
  EXPECT_EQ(env.GetProfileString("Database", "Path", "", 255, ini), "C:\\A.mdb");
  const auto written = std::filesystem::last_write_time(host);
  // Opening for input and output keeps the file from being truncated, and the new text has the
  // same length, so the size cannot give the change away. The stream is a temporary that closes at
  // the end of this statement, before the time is set below.
  std::ofstream(host, std::ios::binary | std::ios::in | std::ios::out) << "[Database]\r\nPath=C:\\B.mdb\r\n";
  // Moves the time on by a whole second, since both writes may fall within one tick of the file
  // system's clock.
  std::filesystem::last_write_time(host, written + std::chrono::seconds(1));
  EXPECT_EQ(env.GetProfileString("Database", "Path", "", 255, ini), "C:\\B.mdb");
  // Here the Env itself makes the change, and no time is adjusted: the next read must see the new
  // value at once.
  env.WriteProfileString("Database", "Path", "C:\\C.mdb", ini);
  EXPECT_EQ(env.GetProfileString("Database", "Path", "", 255, ini), "C:\\C.mdb");
}

}  // namespace
}  // namespace halv::platform::profile
