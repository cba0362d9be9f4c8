// On Windows the registry values the program reads come from the system's registry, whatever
// root an Env was made on: values written there by the system's own calls read back through the
// Env as the system stores them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"
#include "support/temp_root.h"

namespace halv::platform {
namespace {

using Value = Env::RegistryValue;

constexpr uint32_t kCurrentUser = 0x80000001;
constexpr uint32_t kLocalMachine = 0x80000002;

// The bytes of a string value, with or without the terminator the system usually stores.
std::vector<BYTE> StringBytes(const std::wstring& text, bool terminated) {
  const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  return std::vector<BYTE>(bytes, bytes + (text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
}

struct Stored {
  const wchar_t* name;
  DWORD type;
  std::vector<BYTE> data;
};

struct Case {
  const char* what;
  uint32_t hive;
  std::string subkey;  // of the test's own key, "" for that key itself
  std::string name;
  long code;
  Value value;  // what the Env gives; kNone with "x" for a value left untouched
};

// The test's own key below HKEY_CURRENT_USER, made afresh and removed again.
class Win32RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = "Software\\Halvora-test-" + std::to_string(::GetCurrentProcessId()) + "\\Údaje";
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, win32::Widen(key_).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD dword = 0xfffffffe;
    const std::vector<BYTE> number(reinterpret_cast<const BYTE*>(&dword),
                                   reinterpret_cast<const BYTE*>(&dword) + sizeof dword);
    const Stored stored[] = {
        {L"Názov", REG_SZ, StringBytes(L"Žltý kôň úpěl ďábelské ódy", true)},
        {L"", REG_SZ, StringBytes(L"predvolená", true)},
        {L"Bez konca", REG_SZ, StringBytes(L"bez ukončenia", false)},
        {L"Cesta", REG_EXPAND_SZ, StringBytes(L"%SystemRoot%\\system32", true)},
        {L"Počet", REG_DWORD, number},
        {L"Dáta", REG_BINARY, {1, 2, 3}},
    };
    for (const Stored& s : stored)
      ASSERT_EQ(::RegSetValueExW(key, s.name, 0, s.type, s.data.data(), static_cast<DWORD>(s.data.size())),
                ERROR_SUCCESS);
    ::RegCloseKey(key);
  }

  void TearDown() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, win32::Widen(key_.substr(0, key_.rfind('\\'))).c_str());
  }

  std::string key_;
};

TEST_F(Win32RegistryTest, ValuesComeFromTheSystemRegistry) {
  const Case cases[] = {
      {"string", kCurrentUser, "", "Názov", 0, {Value::kString, "Žltý kôň úpěl ďábelské ódy"}},
      {"name in other case", kCurrentUser, "", "NÁZOV", 0, {Value::kString, "Žltý kôň úpěl ďábelské ódy"}},
      {"default value", kCurrentUser, "", "", 0, {Value::kString, "predvolená"}},
      {"string stored without its end", kCurrentUser, "", "Bez konca", 0, {Value::kString, "bez ukončenia"}},
      {"unexpanded", kCurrentUser, "", "Cesta", 0, {Value::kExpandString, "%SystemRoot%\\system32"}},
      {"number", kCurrentUser, "", "Počet", 0, {Value::kDword, "", 0xfffffffe}},
      {"binary", kCurrentUser, "", "Dáta", 0, {Value::kBinary, ""}},
      {"missing value", kCurrentUser, "", "Nie je", 2, {Value::kNone, "x"}},
      {"missing key", kCurrentUser, "\\Nie je", "Názov", 2, {Value::kNone, "x"}},
      {"hive of no one", 0x80000003, "", "Názov", 6, {Value::kNone, "x"}},
  };
  testing::TempRoot root;
  for (Env* env : {&DefaultEnv(), &root.Env()}) {
    for (const Case& c : cases) {
      Value value{Value::kNone, "x"};
      EXPECT_EQ(env->QueryRegistryValue(c.hive, key_ + c.subkey, c.name, value), c.code) << c.what;
      EXPECT_EQ(value.type, c.value.type) << c.what;
      EXPECT_EQ(value.text, c.value.text) << c.what;
      EXPECT_EQ(value.number, c.value.number) << c.what;
    }
  }
}

TEST_F(Win32RegistryTest, ComputerNameIsTheSystemOne) {
  const char* const key = "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
  wchar_t stored[256] = {};
  DWORD size = sizeof stored;
  ASSERT_EQ(::RegGetValueW(HKEY_LOCAL_MACHINE, win32::Widen(key).c_str(), L"ComputerName", RRF_RT_REG_SZ,
                           nullptr, stored, &size),
            ERROR_SUCCESS);
  ASSERT_NE(stored[0], L'\0');
  testing::TempRoot root;
  Value value;
  ASSERT_EQ(root.Env().QueryRegistryValue(kLocalMachine, key, "ComputerName", value), 0);
  EXPECT_EQ(value.type, Value::kString);
  EXPECT_EQ(value.text, win32::Narrow(stored));
}

}  // namespace
}  // namespace halv::platform
