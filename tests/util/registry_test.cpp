/*
 * Feeds a registry file in Wine's text format to the lookups through a temporary root.
 * QueryRegValue reports a code and fills a variant, GetRegValue gives plain text that is empty on
 * failure, and ComputerName falls back to the host name. Env wrappers replace the host name and
 * make the registry fail, so the fallback doesn't depend on the machine running the tests.
 */
#include "util/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "support/temp_root.h"

namespace halv::util {
namespace {

// HKEY_LOCAL_MACHINE as Wine keeps it, with the value types the program meets.
const char kSystemReg[] =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[System\\\\CurrentControlSet\\\\Control\\\\ComputerName\\\\ComputerName] 1700000000\n"
    "#time=1da2c3b4e5f6a7b\n"
    "\"ComputerName\"=\"KANCELARIA-2\"\n"
    "\n"
    "[Software\\\\Korven\\\\Halvora] 1700000000\n"
    "\"Path\"=\"C:\\\\KORVEN\\\\Halvora\\\\\"\n"
    "\"Count\"=dword:0000002a\n"
    "\"Zero\"=dword:00000000\n"
    "\"Big\"=dword:ffffffff\n"
    "\"Home\"=str(2):\"%SystemRoot%\\\\Halvora\"\n"
    "\"Raw\"=hex:01,02,03\n";

const char kSoftware[] = "Software\\Korven\\Halvora";

TEST(GetRegValue, GivesTextForStringsAndNumbersOnly) {
  testing::TempRoot root;
  root.Put("system.reg", kSystemReg);
  struct Case {
    std::string key, name, expected;
  };
  // The dword 0000002a comes back as decimal "42". The expandable string (str(2)) and the binary
  // value exist but give the same empty text as a missing name or key. "SYSTEM" finds the file's
  // "System", so letter case in a key doesn't count.
  const std::vector<Case> cases = {
      {"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "ComputerName", "KANCELARIA-2"},
      {kSoftware, "Path", "C:\\KORVEN\\Halvora\\"},
      {kSoftware, "Count", "42"},
      {kSoftware, "Zero", "0"},
      // A Long holds the 32 bits signed.
      {kSoftware, "Big", "-1"},
      {kSoftware, "Home", ""},
      {kSoftware, "Raw", ""},
      {kSoftware, "Chýba", ""},
      {"Software\\Korven\\Chyba", "Path", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetRegValue(root.Env(), kHKeyLocalMachine, c.key, c.name), c.expected)
        << c.key << " " << c.name;
  }
}

TEST(QueryRegValue, CodesAndUntouchedValues) {
  testing::TempRoot root;
  root.Put("system.reg", kSystemReg);
  struct Case {
    std::string name;
    long code;
    RegValue value;  // what the value holds afterwards
  };
  // Starts as recognisable text, not an empty variant, so that a failed query that cleared or
  // overwrote the value would show.
  const RegValue untouched = std::string("pôvodná");
  // A value of an unsupported type gives -1 and a missing name gives 2, so a caller can tell the
  // two apart, which GetRegValue's empty text doesn't allow.
  const std::vector<Case> cases = {
      {"Path", 0, std::string("C:\\KORVEN\\Halvora\\")},
      {"Count", 0, 42LL},
      {"Big", 0, -1LL},
      {"Home", -1, untouched},
      {"Raw", -1, untouched},
      {"Chýba", 2, untouched},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, or the result of an earlier query could pass for an untouched
    // value.
    RegValue value = untouched;
    EXPECT_EQ(QueryRegValue(root.Env(), kHKeyLocalMachine, kSoftware, c.name, value), c.code) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

TEST(StripNul, CutsAtTheFirstNul) {
  // The explicit length keeps the embedded NULs, where a plain literal would end at the first: 10
  // letters, 2 NULs and 7 bytes of "zvyšok" ("š" takes two) make 19.
  EXPECT_EQ(StripNul(std::string("KANCELARIA\0\0zvyšok", 19)), "KANCELARIA");
  EXPECT_EQ(StripNul(std::string("\0a", 2)), "");
  EXPECT_EQ(StripNul("bez nuly"), "bez nuly");
  EXPECT_EQ(StripNul(""), "");
}

// A machine whose host name is known, to tell the fallback from the registry's name.
class NamedHostEnv : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  std::string HostName() override { return "HOSTITEL"; }
};

// The registry cannot be read at all.
class BrokenRegistryEnv : public NamedHostEnv {
 public:
  using NamedHostEnv::NamedHostEnv;
  long QueryRegistryValue(uint32_t, const std::string&, const std::string&, RegistryValue&) override {
    throw Error(kErrPermissionDenied, "Prístup k registru bol odmietnutý.");
  }
};

TEST(ComputerName, RegistryFirstThenTheHostName) {
  struct Case {
    const char* system_reg;  // nullptr: no registry file
    std::string expected;
  };
  // The last case has the value, but empty: that counts as no name and leads to the host name,
  // just as a missing file does.
  const std::vector<Case> cases = {
      {kSystemReg, "KANCELARIA-2"},
      {nullptr, "HOSTITEL"},
      {"WINE REGISTRY Version 2\n\n[System\\\\CurrentControlSet\\\\Control\\\\ComputerName\\\\ComputerName] "
       "1\n"
       "\"ComputerName\"=\"\"\n",
       "HOSTITEL"},
  };
  for (const Case& c : cases) {
    testing::TempRoot root;
    if (c.system_reg != nullptr)
      root.Put("system.reg", c.system_reg);
    NamedHostEnv env(root.Env());
    EXPECT_EQ(ComputerName(env), c.expected);
  }
  testing::TempRoot root;
  root.Put("system.reg", kSystemReg);
  // The host name still answers here, since the class inherits it from NamedHostEnv.
  BrokenRegistryEnv broken(root.Env());
  EXPECT_EQ(ComputerName(broken), "HOSTITEL");
  RegValue value;
  // The thrown Error doesn't reach the caller: its number becomes the returned code, and the value
  // keeps its initial monostate.
  EXPECT_EQ(QueryRegValue(broken, kHKeyLocalMachine, kSoftware, "Path", value), kErrPermissionDenied);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(value));
}

}  // namespace
}  // namespace halv::util
