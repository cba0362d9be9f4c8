// Failures of the disk under the engine: a full disk or a failing device at any write, flush,
// truncation or open costs the whole transaction and says so, never a part of it in silence;
// and a compaction lets go of every handle on its source.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "dao/constants.h"
#include "dao/errors.h"
#include "dao_fixture.h"
#include "support/failing_vfs.h"

namespace halv::dao::testing {
namespace {

using halv::testing::FailingVfs;
using halv::testing::VfsFault;

class IoFaults : public DaoTest {
 protected:
  static constexpr int kRows = 300;

  // Adds kRows rows in one implicit transaction, going on after a failing row as the transfer
  // of an upgrade does; the first error met, or 0.
  static long AddRows(Database& db) {
    long first = 0;
    const auto note = [&](long error) {
      if (first == 0)
        first = error;
    };
    auto rs = db.OpenRecordset("t", dbOpenDynaset);
    for (int i = 1; i <= kRows; ++i) {
      const long error = ErrorOf([&] {
        rs->AddNew();
        rs->Fields().Item("id").SetValue(Value(i));
        rs->Fields().Item("txt").SetValue(Value(std::string(40, 'a' + static_cast<char>(i % 26))));
        rs->Update();
      });
      if (error != 0) {
        note(error);
        ErrorOf([&] { rs->CancelUpdate(); });
      }
    }
    note(ErrorOf([&] { rs->Close(); }));
    return first;
  }
};

TEST_F(IoFaults, AFailingDiskCostsTheWholeTransactionAndSaysSo) {
  Create("f.mdb", {"CREATE TABLE t (id LONG, txt TEXT(50), CONSTRAINT pk PRIMARY KEY (id))"})->Close();
  const std::string pristine = root_.Get("drive_c/f.mdb");
  FailingVfs vfs;
  const unsigned ops = halv::testing::kVfsWrite | halv::testing::kVfsSync | halv::testing::kVfsTruncate |
                       halv::testing::kVfsOpen;
  for (const VfsFault fault : {VfsFault::kFull, VfsFault::kIoError}) {
    long n = 1;
    for (;; ++n) {
      SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)) + " at operation " + std::to_string(n));
      root_.Put("drive_c/f.mdb", pristine);
      long error = 0;
      {
        auto db = engine_.OpenDatabase("C:\\f.mdb");
        vfs.FailAt(n, ops, fault, /*persistent=*/false);
        error = AddRows(*db);
        const long closing = ErrorOf([&] { db->Close(); });
        if (error == 0)
          error = closing;
      }
      vfs.Disarm();
      const long fired = vfs.Fired();
      auto db = engine_.OpenDatabase("C:\\f.mdb");
      const std::string count = Column(*db, "SELECT Count(*) FROM t")[0];
      db->Close();
      // All or nothing, and nothing only with a word of why.
      EXPECT_TRUE(count == "0" || count == std::to_string(kRows)) << count << " rows";
      if (count == "0") {
        EXPECT_TRUE(error == kJetDiskFull || error == kJetDiskIo) << "error " << error;
      }
      if (fired == 0) {
        EXPECT_EQ(error, 0);
        EXPECT_EQ(count, std::to_string(kRows));
        break;
      }
    }
    EXPECT_GT(n, 5) << "the sweep met too few operations to mean anything";
  }
}

// The descriptors of this process open on `file`.
int OpenHandles(const std::filesystem::path& file) {
  int count = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(fd.path(), ec) == file)
      ++count;
  }
  return count;
}

TEST_F(IoFaults, ACompactionLetsGoOfItsSource) {
  Create("z.mdb", {"CREATE TABLE t (id LONG)", "INSERT INTO t VALUES (1)"})->Close();
  const std::filesystem::path source = std::filesystem::canonical(root_.DriveC() / "z.mdb");
  ASSERT_EQ(OpenHandles(source), 0);
  engine_.CompactDatabase("C:\\z.mdb", "C:\\k.mdb");
  EXPECT_EQ(OpenHandles(source), 0);
  EXPECT_EQ(Column(*engine_.OpenDatabase("C:\\k.mdb"), "SELECT id FROM t"), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace halv::dao::testing
