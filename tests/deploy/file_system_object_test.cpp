// The scripting file-system object on the Env: wildcards, overwriting, forcing, first failure.

#include "deploy/file_system_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "deploy/deploy_fixture.h"
#include "platform/error.h"

namespace halv::deploy {
namespace {

using Files = std::map<std::string, std::string>;

TEST_F(DeployTest, FileSystemObjectCopiesAndDeletesWithWildcards) {
  const Files sample = {{"a.txt", "a"},       {"b.txt", "b"},           {"c.tmp", "c"}, {".skrytý.txt", "s"},
                        {"Zdroj/x.txt", "x"}, {"Zdroj/Pod/y.txt", "y"}, {"Do/", ""}};
  struct Case {
    const char* label;
    std::function<void(FileSystemObject&)> op;
    std::string failure;
    Files changed;                            // what differs from the sample afterwards ("-" = gone)
    std::vector<std::string> read_only = {};  // below C:\W
  } cases[] = {
      {"a file to a new name",
       [](auto& f) { f.CopyFile("C:\\W\\a.txt", "C:\\W\\Nový.txt"); },
       "",
       {{"Nový.txt", "a"}}},
      {"matching files into a folder",
       [](auto& f) { f.CopyFile("C:\\W\\*.txt", "C:\\w\\do"); },
       "",
       {{"Do/a.txt", "a"}, {"Do/b.txt", "b"}}},
      {"into a folder that is missing",
       [](auto& f) { f.CopyFile("C:\\W\\*.txt", "C:\\W\\Chýba\\"); },
       "Cieľový priečinok C:\\W\\Chýba\\ sa nenašiel.",
       {}},
      {"no overwrite onto an existing file",
       [](auto& f) { f.CopyFile("C:\\W\\a.txt", "C:\\W\\b.txt", false); },
       "Súbor C:\\W\\b.txt už existuje.",
       {}},
      {"overwrite onto a read-only file",
       [](auto& f) { f.CopyFile("C:\\W\\a.txt", "C:\\W\\b.txt"); },
       "Prístup k C:\\W\\b.txt bol odmietnutý.",
       {},
       {"b.txt"}},
      {"a missing file",
       [](auto& f) { f.CopyFile("C:\\W\\x.txt", "C:\\W\\Do\\"); },
       "Súbor C:\\W\\x.txt sa nenašiel.",
       {}},
      {"hidden files never match",
       [](auto& f) { f.CopyFile("C:\\W\\.*", "C:\\W\\Do\\"); },
       "Žiadny súbor nezodpovedá C:\\W\\.*.",
       {}},
      {"a folder to a new path",
       [](auto& f) { f.CopyFolder("C:\\W\\Zdroj", "C:\\W\\Kópia"); },
       "",
       {{"Kópia/", ""}, {"Kópia/x.txt", "x"}, {"Kópia/Pod/", ""}, {"Kópia/Pod/y.txt", "y"}}},
      {"matching folders into a folder",
       [](auto& f) { f.CopyFolder("C:\\W\\Zdr*", "C:\\W\\Do\\"); },
       "",
       {{"Do/Zdroj/", ""}, {"Do/Zdroj/x.txt", "x"}, {"Do/Zdroj/Pod/", ""}, {"Do/Zdroj/Pod/y.txt", "y"}}},
      {"a folder below itself",
       [](auto& f) { f.CopyFolder("C:\\W\\Zdroj", "C:\\W\\Zdroj\\Kópia"); },
       "Priečinok C:\\W\\Zdroj nemožno kopírovať do C:\\W\\Zdroj\\Kópia.",
       {}},
      {"no folder matches",
       [](auto& f) { f.CopyFolder("C:\\W\\Nič*", "C:\\W\\Do\\"); },
       "Žiadny priečinok nezodpovedá C:\\W\\Nič*.",
       {}},
      {"matching files deleted",
       [](auto& f) { f.DeleteFile("C:\\W\\*.txt"); },
       "",
       {{"a.txt", "-"}, {"b.txt", "-"}}},
      {"a read-only file without force",
       [](auto& f) { f.DeleteFile("C:\\W\\c.tmp"); },
       "Prístup k C:\\W\\c.tmp bol odmietnutý.",
       {},
       {"c.tmp"}},
      {"a read-only file with force",
       [](auto& f) { f.DeleteFile("C:\\W\\c.tmp", true); },
       "",
       {{"c.tmp", "-"}},
       {"c.tmp"}},
      {"a folder tree deleted",
       [](auto& f) { f.DeleteFolder("C:\\W\\Zdroj\\"); },
       "",
       {{"Zdroj/", "-"}, {"Zdroj/x.txt", "-"}, {"Zdroj/Pod/", "-"}, {"Zdroj/Pod/y.txt", "-"}}},
      {"a read-only file inside stops the folder's deletion",
       [](auto& f) { f.DeleteFolder("C:\\W\\Zdroj"); },
       "Prístup k C:\\W\\Zdroj\\Pod\\y.txt bol odmietnutý.",
       {{"Zdroj/x.txt", "-"}},
       {"Zdroj/Pod/y.txt"}},
      {"with force it goes too",
       [](auto& f) { f.DeleteFolder("C:\\W\\*", true); },
       "",
       {{"Zdroj/", "-"}, {"Zdroj/x.txt", "-"}, {"Zdroj/Pod/", "-"}, {"Zdroj/Pod/y.txt", "-"}, {"Do/", "-"}},
       {"Zdroj/Pod/y.txt"}},
  };
  for (const Case& c : cases) {
    Reset();
    for (const auto& [name, bytes] : sample) {
      if (name.back() == '/')
        MakeFolder("W/" + name);
      else
        Put("W/" + name, bytes);
    }
    for (const std::string& name : c.read_only)
      MakeReadOnly("W/" + name);
    FileSystemObject fso(root.Env());
    std::string failure;
    try {
      c.op(fso);
    } catch (const Error& e) {
      failure = e.Description();
    }
    EXPECT_EQ(failure, c.failure) << c.label;
    Files expected = sample;
    expected["Zdroj/"] = "";
    expected["Zdroj/Pod/"] = "";
    for (const auto& [name, bytes] : c.changed) {
      if (bytes == "-")
        expected.erase(name);
      else
        expected[name] = bytes;
    }
    EXPECT_EQ(Tree("W"), expected) << c.label;
  }
}

}  // namespace
}  // namespace halv::deploy
