#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_root.h"

namespace halv::platform::registry {
namespace {

using Value = Env::RegistryValue;

// A system.reg as Wine writes it, with one value of every form.
const std::string kSystemReg = R"(WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win64

[System\\CurrentControlSet\\Control\\ComputerName] 1700000000
#time=1da0a2b3c4d5e6f
"ComputerName"="PARENT"

[System\\CurrentControlSet\\Control\\ComputerName\\ComputerName] 1700000000
#time=1da0a2b3c4d5e6f
@="default text"
"ComputerName"="KANCELARIA-01"

[Software\\Halvora\\Hodnoty] 1700000001
#time=1da0a2b3c4d5e70
"Escapes"="a\\b \"q\" [x] \n\r\t\0end"
"Accents"="\x10d\x161 \x10C\x0160 raw Žiť"
"HexNextToDigit"="\x010cA"
"Octal"="\101\1012"
"Emoji"="\xd83d\xde00"
"LoneSurrogate"="a\xd83db"
"Unknown escape"="\q\x"
"Dword"=dword:0000001f
"DwordMax"=dword:ffffffff
"StrForm"=str:"plain"
"Expand"=str(2):"%SystemRoot%\\system32"
"Multi"=str(7):"a\0b\0"
"Binary"=hex:01,02,\
  03,ff
"Qword"=hex(b):01,00,00,00,00,00,00,00
"TypeSixteen"=hex(10):00
"HexString"=hex(1):4b,00,c1,00,00,00
"HexExpand"=hex(2):25,00,41,00
"ShortDword"=hex(4):2a,01
"EmptyBinary"=hex:
"BadDword"=dword:xyz
"LongDword"=dword:123456789
"BadHex"=hex:1ff
"BadContinuation"=hex:01,\
"Unterminated"="abc
"NoEquals""x"
[Software\\Halvora\\Escaped\]Bracket] 1700000002
"In"="bracket"
)";

struct Case {
  const char* what;
  std::string key;
  std::string name;
  long code;
  uint32_t type = Value::kNone;
  std::string text = {};

  // Names the case in test listings, so test names stay the same from run to run.
  void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

  uint32_t number = 0;
};

class RegistryFindValueTest : public ::testing::TestWithParam<Case> {};

void Check(const Case& c, const std::string& file_text) {
  Value value;
  value.text = "untouched";
  value.number = 77;
  ASSERT_EQ(FindValue(file_text, c.key, c.name, value), c.code) << c.what;
  if (c.code != 0) {
    EXPECT_EQ(value.type, Value::kNone) << c.what;
    EXPECT_EQ(value.text, "untouched") << c.what;
    EXPECT_EQ(value.number, 77u) << c.what;
    return;
  }
  EXPECT_EQ(value.type, c.type) << c.what;
  EXPECT_EQ(value.text, c.text) << c.what;
  EXPECT_EQ(value.number, c.number) << c.what;
}

TEST_P(RegistryFindValueTest, ReadsWineRegistryText) {
  Check(GetParam(), kSystemReg);
}

TEST_P(RegistryFindValueTest, ReadsTheSameWithCrLfLineEnds) {
  std::string crlf;
  for (char c : kSystemReg) {
    if (c == '\n')
      crlf += '\r';
    crlf += c;
  }
  Check(GetParam(), crlf);
}

using namespace std::string_literals;

const std::string kNames = "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
const std::string kValues = "Software\\Halvora\\Hodnoty";

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryFindValueTest,
    ::testing::Values(
        Case{"string", kNames, "ComputerName", 0, Value::kString, "KANCELARIA-01"},
        Case{"key and name in any case", "SYSTEM\\currentcontrolset\\CONTROL\\ComputerName\\COMPUTERNAME",
             "computername", 0, Value::kString, "KANCELARIA-01"},
        Case{"the parent key's value of the same name", "System\\CurrentControlSet\\Control\\ComputerName",
             "ComputerName", 0, Value::kString, "PARENT"},
        Case{"default value", kNames, "", 0, Value::kString, "default text"},
        Case{"missing value", kNames, "ActiveComputerName", 2},
        Case{"missing key", "System\\CurrentControlSet\\Control", "ComputerName", 2},
        Case{"key path is not a prefix match", "System\\CurrentControlSet\\Control\\Computer", "ComputerName",
             2},
        Case{"no default value", kValues, "", 2},
        Case{"escapes", kValues, "Escapes", 0, Value::kString, "a\\b \"q\" [x] \n\r\t\0end"s},
        Case{"hex escapes and raw UTF-8", kValues, "accents", 0, Value::kString, "čš ČŠ raw Žiť"},
        Case{"hex escape takes at most four digits", kValues, "HexNextToDigit", 0, Value::kString, "ČA"},
        Case{"octal escape takes at most three digits", kValues, "Octal", 0, Value::kString, "AA2"},
        Case{"surrogate pair", kValues, "Emoji", 0, Value::kString, "\xF0\x9F\x98\x80"},
        Case{"lone surrogate", kValues, "LoneSurrogate", 0, Value::kString,
             "a\xEF\xBF\xBD"
             "b"},
        Case{"unknown escapes stand for the letter", kValues, "Unknown escape", 0, Value::kString, "qx"},
        Case{"dword", kValues, "Dword", 0, Value::kDword, "", 31},
        Case{"largest dword", kValues, "DwordMax", 0, Value::kDword, "", 0xFFFFFFFFu},
        Case{"string in the str: form", kValues, "StrForm", 0, Value::kString, "plain"},
        Case{"expandable string", kValues, "Expand", 0, Value::kExpandString, "%SystemRoot%\\system32"},
        Case{"multi string", kValues, "Multi", 0, 7, "a\0b\0"s},
        Case{"binary over two lines", kValues, "Binary", 0, Value::kBinary},
        Case{"hex type number is hex", kValues, "Qword", 0, 11},
        Case{"two-digit type number", kValues, "TypeSixteen", 0, 16},
        Case{"string stored as hex", kValues, "HexString", 0, Value::kString, "KÁ\0"s},
        Case{"expandable string stored as hex", kValues, "HexExpand", 0, Value::kExpandString, "%A"},
        Case{"short dword stored as hex", kValues, "ShortDword", 0, Value::kDword, "", 0x12A},
        Case{"empty binary", kValues, "EmptyBinary", 0, Value::kBinary},
        Case{"malformed dword", kValues, "BadDword", 2},
        Case{"dword beyond 32 bits", kValues, "LongDword", 2},
        Case{"hex byte beyond 0xff", kValues, "BadHex", 2},
        Case{"continuation that does not continue", kValues, "BadContinuation", 2},
        Case{"unterminated string", kValues, "Unterminated", 2},
        Case{"value line without =", kValues, "NoEquals", 2},
        Case{"escaped bracket in a key path", "Software\\Halvora\\Escaped]Bracket", "In", 0, Value::kString,
             "bracket"}));

TEST(RegistryFileTest, TextWithoutTheHeaderIsNoRegistry) {
  for (const std::string text :
       {"REGEDIT4\n[System\\\\X] 1\n\"A\"=\"b\"\n", "\n[System\\\\X] 1\n\"A\"=\"b\"\n", ""}) {
    Value value;
    EXPECT_EQ(FindValue(text, "System\\X", "A", value), 2) << text;
    EXPECT_EQ(value.type, Value::kNone);
  }
  Value value;
  ASSERT_EQ(FindValue("WINE REGISTRY Version 2\n[System\\\\X] 1\n\"A\"=\"b\"\n", "System\\X", "A", value), 0);
  EXPECT_EQ(value.text, "b");
}

// A link key as Wine saves it: flagged "#link", its target an absolute path in a REG_LINK value
// of UTF-16LE bytes (of the ASCII targets here), wrapped where Wine wraps hex data.
std::string LinkKey(const std::string& path, const std::string& target) {
  std::string key = "[" + path + "] 1700000000\n#time=1da0a2b3c4d5e6f\n#link\n";
  std::string line = "\"SymbolicLinkValue\"=hex(6):";
  for (std::size_t i = 0; i < target.size(); ++i) {
    char bytes[8];
    std::snprintf(bytes, sizeof bytes, "%02x,00", static_cast<unsigned char>(target[i]));
    line += bytes;
    if (i + 1 < target.size()) {
      line += ',';
      if (line.size() > 76) {
        key += line + "\\\n";
        line = "  ";
      }
    }
  }
  return key + line + "\n\n";
}

std::string SystemRegWithLinks(const std::string& root) {
  return "WINE REGISTRY Version 2\n;; All keys relative to " + root + "\n\n#arch=win64\n\n" +
         LinkKey("System\\\\Alias", "\\Registry\\Machine\\System\\CurrentControlSet") +
         R"([System\\ControlSet001\\Control\\ComputerName\\ComputerName] 1700000000
#time=1da0a2b3c4d5e6f
"ComputerName"="KANCELARIA-07"

[System\\ControlSet002\\Control\\ComputerName\\ComputerName] 1700000000
#time=1da0a2b3c4d5e6f
"ComputerName"="STARA-SADA"

)" + LinkKey("System\\\\CurrentControlSet", "\\Registry\\Machine\\System\\ControlSet001") +
         LinkKey("System\\\\LoopA", "\\REGISTRY\\MACHINE\\System\\LoopB") +
         LinkKey("System\\\\LoopB", "\\Registry\\Machine\\System\\LoopA") +
         LinkKey("System\\\\ToUser", "\\Registry\\User\\S-1-5-21-0-0-0-1000\\System\\ControlSet001") +
         R"([System\\Unflagged] 1700000000
#time=1da0a2b3c4d5e6f
"SymbolicLinkValue"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,00,\
  5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,53,00,79,00,73,00,74,00,\
  65,00,6d,00,5c,00,43,00,6f,00,6e,00,74,00,72,00,6f,00,6c,00,53,00,65,00,74,00,\
  30,00,30,00,32,00
)";
}

TEST(RegistryLinkTest, KeysReachedThroughLinksAsWineSavesThem) {
  constexpr uint32_t kHKeyLocalMachine = 0x80000002;
  const std::string kName = "\\Control\\ComputerName\\ComputerName";
  struct LinkCase {
    std::string key;
    long code;
    std::string text;
  };
  const std::vector<LinkCase> cases = {
      {"SYSTEM\\CurrentControlSet" + kName, 0, "KANCELARIA-07"},
      {"System\\ControlSet002" + kName, 0, "STARA-SADA"},
      // A link to a link.
      {"System\\alias" + kName, 0, "KANCELARIA-07"},
      // A loop of links reaches nothing, and the lookup ends.
      {"System\\LoopA" + kName, 2, ""},
      // The target lies in another file than this one.
      {"System\\ToUser" + kName, 2, ""},
      // Without "#link" the value is an ordinary one and the key no link.
      {"System\\Unflagged" + kName, 2, ""},
  };
  // Newer Wine releases name the file's root with "REGISTRY", older ones without.
  for (const std::string root : {"REGISTRY\\\\Machine", "\\\\Machine"}) {
    testing::TempRoot prefix;
    prefix.Put("system.reg", SystemRegWithLinks(root));
    for (const LinkCase& c : cases) {
      Value value;
      EXPECT_EQ(prefix.Env().QueryRegistryValue(kHKeyLocalMachine, c.key, "ComputerName", value), c.code)
          << root << " " << c.key;
      EXPECT_EQ(value.text, c.text) << root << " " << c.key;
    }
    // The link key itself stands for its target too, as opening it does.
    Value value;
    EXPECT_EQ(FindValue(SystemRegWithLinks(root), "System\\CurrentControlSet", "SymbolicLinkValue", value),
              2);
  }
}

}  // namespace
}  // namespace halv::platform::registry
