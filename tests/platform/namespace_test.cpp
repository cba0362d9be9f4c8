/*
 * Checks the translation of Windows paths to host paths and back, on a temporary root holding a
 * drive C:, a network share and a D: that is a symbolic link. ToHost has to find existing names
 * whatever their case, while ToWindows has to choose among roots that contain one another. The
 * fixture builds the tree anew for each test, and the tests compare paths without opening the
 * files.
 */
#include "platform/namespace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/error.h"
#include "platform/windows_paths.h"
#include "support/temp_root.h"

namespace halv::platform {
namespace {
namespace fs = std::filesystem;

class NamespaceTest : public ::testing::Test {
 protected:
  // ns_ is built before this body makes the share and the D: link, so the tests also need it to
  // see entries that appear later.
  NamespaceTest() : ns_(root_.Root()) {
    fs::create_directories(root_.DriveC() / "KORVEN" / "Halvora" / "Data");
    root_.Put("drive_c/KORVEN/Halvora/Data/HalvDta.mdb", "x");
    root_.Put("drive_c/Čísla/Účet.txt", "x");
    fs::create_directories(root_.Root() / "dosdevices" / "unc" / "server" / "Share" / "Data");
    fs::create_directories(root_.Root() / "d_disk");
    // The target lies outside dosdevices, so a folder on D: has two host paths: through the link,
    // as ToHost gives it, and the real one, which ToWindows must also recognise.
    fs::create_symlink(root_.Root() / "d_disk", root_.Root() / "dosdevices" / "d:");
  }
  // Must stay declared before ns_, which takes its root from it during construction.
  testing::TempRoot root_;
  WinNamespace ns_;
};

// Parts that exist take their spelling on disk, and missing ones such as "Nové" keep the caller's.
// ".." stops at the root of a drive or share: "\\server\share\..\..\x" is still inside Share.
TEST_F(NamespaceTest, MapsDrivesSharesAndSeparators) {
  const fs::path c = root_.DriveC();
  const fs::path r = root_.Root();
  struct Case {
    const char* windows;
    fs::path host;
  } cases[] = {
      {"C:\\", c},
      {"c:\\korven\\HALVORA\\data\\halvdta.MDB", c / "KORVEN/Halvora/Data/HalvDta.mdb"},
      {"C:/KORVEN//Halvora\\\\Data/", c / "KORVEN/Halvora/Data"},
      {"C:\\KORVEN\\.\\Halvora\\..\\Halvora\\Data", c / "KORVEN/Halvora/Data"},
      {"C:\\..\\..\\KORVEN", c / "KORVEN"},
      {"C:\\čísla\\ÚČET.TXT", c / "Čísla/Účet.txt"},
      {"C:\\KORVEN\\Nové\\Súbor.txt", c / "KORVEN/Nové/Súbor.txt"},
      {"\\\\SERVER\\share\\data", r / "dosdevices/unc/server/Share/Data"},
      {"\\\\server\\share\\..\\..\\x", r / "dosdevices/unc/server/Share/x"},
      {"D:\\Zaloha", r / "dosdevices/d:/Zaloha"},
      {"Z:\\etc\\hostname", "/etc/hostname"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(ns_.ToHost(k.windows), k.host) << k.windows;
}

TEST_F(NamespaceTest, UnknownDriveIsAnErrorThatNamesThePath) {
  try {
    ns_.ToHost("Q:\\Halvora");
    FAIL();
  } catch (const Error& e) {
    // The text must hold the path as the caller wrote it.
    EXPECT_NE(e.Description().find("Q:\\Halvora"), std::string::npos) << e.Description();
  }
}

// Z: covers the whole host, so d_disk and the share could also be named through it; the deeper
// root has to win.
TEST_F(NamespaceTest, ReverseMapPicksTheLongestRoot) {
  const fs::path c = root_.DriveC();
  EXPECT_EQ(ns_.ToWindows(c / "KORVEN/Halvora/Data"), "C:\\KORVEN\\Halvora\\Data");
  EXPECT_EQ(ns_.ToWindows(c), "C:\\");
  EXPECT_EQ(ns_.ToWindows(root_.Root() / "d_disk" / "Zaloha"), "D:\\Zaloha");
  EXPECT_EQ(ns_.ToWindows(root_.Root() / "dosdevices/unc/server/Share/Data"), "\\\\server\\Share\\Data");
  EXPECT_EQ(ns_.ToWindows("/usr/lib"), "Z:\\usr\\lib");
}

// The paths are spelled as on disk, because the way back yields that spelling and not the
// caller's.
TEST_F(NamespaceTest, RoundTripsEveryExistingFolder) {
  for (const char* p : {"C:\\KORVEN\\Halvora\\Data", "C:\\Čísla", "D:\\", "\\\\server\\Share\\Data"}) {
    EXPECT_EQ(ns_.ToWindows(ns_.ToHost(p)), p);
  }
}

TEST_F(NamespaceTest, PathWithoutDriveIsRelativeToTheCurrentFolder) {
  const fs::path saved = fs::current_path();
  // The current folder belongs to the whole process, so both results are taken first and the
  // folder is put back before the checks. The rooted path "\Čísla" keeps only the drive of the
  // current folder.
  fs::current_path(root_.DriveC() / "KORVEN");
  const fs::path relative = ns_.ToHost("halvora\\data");
  const fs::path rooted = ns_.ToHost("\\Čísla");
  fs::current_path(saved);
  EXPECT_EQ(relative, root_.DriveC() / "KORVEN/Halvora/Data");
  EXPECT_EQ(rooted, root_.DriveC() / "Čísla");
}

TEST(LastComponentTest, IgnoresTrailingSeparators) {
  EXPECT_EQ(LastComponent("C:\\Halvora\\Data\\"), "Data");
  EXPECT_EQ(LastComponent("a.txt"), "a.txt");
  EXPECT_EQ(LastComponent(""), "");
}

}  // namespace
}  // namespace halv::platform
