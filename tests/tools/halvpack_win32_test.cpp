// halvpack.exe under Wine: the payload it packs onto the halvsfx.exe beside it unpacks, through
// that extractor, into the same files with the same times, whatever the names hold; a payload it
// refuses leaves no file behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/win32/wide.h"
#include "platform/win32/win32_process.h"
#include "support/temp_root.h"

namespace halv::testing {
namespace {
namespace fs = std::filesystem;

// The build puts this test beside halvpack.exe and halvsfx.exe.
fs::path Beside(const wchar_t* name) {
  return platform::win32::ProgramFile().parent_path() / name;
}

// Adds quotes but escapes nothing, so the path must not end in a backslash, which would swallow
// the closing quote.
std::string Quoted(const fs::path& path) {
  return "\"" + platform::win32::Narrow(path.wstring()) + "\"";
}

// The command line has to repeat the program as its first word, because the started process takes
// that word as its own name and not as an argument.
int RunProgram(const fs::path& program, const std::string& arguments) {
  return platform::win32::RunAndWait(program, Quoted(program) + " " + arguments, "program");
}

// Binary mode keeps CR LF pairs as they are. A file that cannot be opened reads as empty, just
// like an empty one.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Relative UTF-8 path ("/" between components, folders ending in "/") → contents.
std::map<std::string, std::string> TreeOf(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name =
        platform::win32::Narrow(entry.path().lexically_relative(folder).generic_wstring());
    // Folders get entries of their own, otherwise the loss of the empty folder would go unnoticed.
    if (entry.is_directory())
      tree[name + "/"] = "";
    else
      tree[name] = ReadBytes(entry.path());
  }
  return tree;
}

class HalvpackWin32Test : public ::testing::Test {
 protected:
  HalvpackWin32Test() : payload_(root_.Root() / L"Balík Ľubice") {
    root_.Put("Balík Ľubice/Upg.ini", "[Upg]\r\n");
    root_.Put("Balík Ľubice/Šablóny/Faktúra.rtf", "{\\rtf1 Faktúra}");
    fs::create_directories(payload_ / L"Prázdny");
    // Kept apart from the payload and empty, so that a refused run can be checked by this folder
    // still being empty.
    fs::create_directories(root_.Root() / L"Výstup");
  }

  // Must stay declared before payload_, whose initializer uses it.
  TempRoot root_;
  fs::path payload_;
};

TEST_F(HalvpackWin32Test, PayloadUnpacksIntoTheSameFilesWithTheirTimes) {
  // About 400 days back, so a file stamped with the time of unpacking cannot pass for one whose
  // time was kept.
  const auto time = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(payload_ / L"Šablóny" / L"Faktúra.rtf", time);
  const fs::path out = root_.Root() / L"Výstup" / L"HalvXUpg.exe";
  ASSERT_EQ(RunProgram(Beside(L"halvpack.exe"), Quoted(payload_) + " -o " + Quoted(out)), 0);
  const std::string bytes = ReadBytes(out);
  const std::string sfx = ReadBytes(Beside(L"halvsfx.exe"));
  EXPECT_EQ(bytes.compare(0, sfx.size(), sfx), 0);
  // The output closes with a block of 56 bytes whose first 8 are this mark.
  EXPECT_EQ(bytes.compare(bytes.size() - 56, 8, "HALVSFX1"), 0);

  const fs::path target = root_.Root() / L"Cieľ";
  ASSERT_EQ(RunProgram(out, "/silent \"/dir=" + platform::win32::Narrow(target.wstring()) + "\""), 0);
  EXPECT_EQ(TreeOf(target), TreeOf(payload_));
  using std::chrono::floor;
  using std::chrono::seconds;
  // Only whole seconds are compared; a fraction lost on the way through the archive is accepted.
  EXPECT_EQ(floor<seconds>(fs::last_write_time(target / L"Šablóny" / L"Faktúra.rtf")), floor<seconds>(time));
}

TEST_F(HalvpackWin32Test, RefusedPayloadLeavesNoFile) {
  const fs::path out = root_.Root() / L"Výstup" / L"HalvXUpg.exe";
  // The literal is split because a hex escape takes every hex digit that follows, and "E" is one.
  const fs::path linux_sfx = root_.Put("halvsfx",
                                       "\x7f"
                                       "ELF");
  struct Case {
    const char* label;
    std::string arguments;
  } cases[] = {
      {"the output inside the folder", Quoted(payload_) + " -o " + Quoted(payload_ / L"HalvXUpg.exe")},
      {"an extractor that is no Windows program",
       Quoted(payload_) + " -o " + Quoted(out) + " --sfx " + Quoted(linux_sfx)},
      {"files far larger than their archive", Quoted(payload_) + " -o " + Quoted(out)},
  };
  for (const Case& c : cases) {
    // The big file is added just before the last case and never removed, so this case must stay
    // last; placed earlier, it would give the following cases a second reason for refusal.
    if (&c == &cases[2])
      root_.Put("Balík Ľubice/Nuly.bin", std::string(20 << 20, '\0'));
    EXPECT_EQ(RunProgram(Beside(L"halvpack.exe"), c.arguments), 2) << c.label;
    EXPECT_TRUE(fs::is_empty(root_.Root() / L"Výstup")) << c.label;
    EXPECT_FALSE(fs::exists(payload_ / L"HalvXUpg.exe")) << c.label;
  }
}

}  // namespace
}  // namespace halv::testing
