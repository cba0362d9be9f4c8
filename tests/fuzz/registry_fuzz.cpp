// The reader of Wine's registry files. Beyond not crashing and ending (links that loop): a look-up
// that finds nothing leaves the value as it was; and whatever a file holds before it, a key added
// at its end is found with its values, so damage in one key never hides another.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/registry.h"
#include "platform/text.h"

namespace {

using halv::platform::Env;
using halv::platform::registry::FindValue;

constexpr const char* kProbeKey = "HalvFuzzProbe\\Key";
constexpr const char* kProbe =
    "\n[HalvFuzzProbe\\\\Key] 1\n"
    "\"Name\"=\"V\\x10d \\\"q\\\"\"\n"
    "\"Number\"=dword:0000002a\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string key = input.ConsumeRandomLengthString(64);
  const std::string name = input.ConsumeRandomLengthString(32);
  const std::string file = input.ConsumeRemainingBytesAsString();

  Env::RegistryValue value;
  value.type = Env::RegistryValue::kBinary;
  value.text = "untouched";
  const long found = FindValue(file, key, name, value);
  if (found != 0 && found != 2)
    std::abort();
  if (found == 2 && (value.type != Env::RegistryValue::kBinary || value.text != "untouched"))
    std::abort();

  // A file that names the probe itself, or is no registry file, says nothing about the probe.
  if (!file.starts_with("WINE REGISTRY Version 2\n") ||
      halv::text::FoldCase(file).find("halvfuzzprobe") != std::string::npos)
    return 0;
  const std::string with_probe = file + kProbe;
  Env::RegistryValue text;
  Env::RegistryValue number;
  if (FindValue(with_probe, kProbeKey, "name", text) != 0 || text.type != Env::RegistryValue::kString ||
      text.text != "V\xC4\x8D \"q\"")
    std::abort();
  if (FindValue(with_probe, kProbeKey, "NUMBER", number) != 0 || number.type != Env::RegistryValue::kDword ||
      number.number != 42)
    std::abort();
  return 0;
}
