#pragma once

// A SQLite VFS for tests that fails chosen file operations as a full disk or a failing device
// would. It is a shim over SQLite's default VFS, registered as the default in its place, so every
// database the engine opens goes through it without the engine knowing.
//
// A test finds every point of failure by counting: it fails the 1st operation, then the 2nd, and
// so on, until a run completes without a fault fired.
//
//   FailingVfs vfs;
//   for (long n = 1;; ++n) {
//     vfs.FailAt(n, kVfsWrite | kVfsSync, VfsFault::kFull, /*persistent=*/false);
//     RunAndCheck();
//     vfs.Disarm();
//     if (vfs.Fired() == 0) break;
//   }

#include <memory>

namespace halv::testing {

// The file operations that are counted and can fail, as bits of a mask.
enum VfsOp : unsigned {
  kVfsOpen = 1,      // a file opened (database, journal, temporary file)
  kVfsWrite = 2,     // bytes written
  kVfsSync = 4,      // a file flushed to the device
  kVfsTruncate = 8,  // a file cut (or grown) to a size
  kVfsRead = 16,     // bytes read
  kVfsDelete = 32,   // a file deleted (a journal at commit)
  kVfsAll = 63,
};

enum class VfsFault {
  // No room left: writes, syncs and truncations answer SQLITE_FULL, an open SQLITE_CANTOPEN (as
  // creating a file on a full disk does).
  kFull,
  // The device fails: SQLITE_IOERR with the sub-code of the operation (SQLITE_IOERR_WRITE,
  // _FSYNC, _TRUNCATE, _READ, _DELETE; an open plain SQLITE_IOERR).
  kIoError,
};

// Registers itself as SQLite's default VFS for its lifetime and puts the previous default back
// when it dies. Only one may live at a time (a second one throws std::logic_error), and every
// database opened while it lives must be closed before it dies. Without FailAt it only counts.
class FailingVfs {
 public:
  FailingVfs();
  ~FailingVfs();
  FailingVfs(const FailingVfs&) = delete;
  FailingVfs& operator=(const FailingVfs&) = delete;

  // From now on counts the operations of `ops_mask` (VfsOp bits) from 1 and fails the `n`th of
  // them with `fault`; when `persistent`, every later one of them fails too (the disk stays
  // full), else only that one (space came free again). `n` 0 never fails and only counts. The
  // counts of Operations and Fired start again.
  void FailAt(long n, unsigned ops_mask, VfsFault fault, bool persistent);
  // No operation fails any more; the counting and the counts go on.
  void Disarm();

  // The operations of the mask given to FailAt (every kind before the first FailAt) counted
  // since then, failed ones included.
  long Operations() const;
  // The operations that failed since the last FailAt: 0 means the run met no fault.
  long Fired() const;

  struct Shim;  // the VFS itself, defined where SQLite's declarations are

 private:
  std::unique_ptr<Shim> shim_;
};

}  // namespace halv::testing
