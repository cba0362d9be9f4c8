/*
 * Puts a layer between SQLite and its default VFS that makes a chosen file operation fail with the
 * code of a full disk or of an I/O error. While the object lives, its VFS is SQLite's default, and
 * a file opened through it carries a pointer to the shared Shim. Reads, writes, truncations,
 * syncs, opens and deletions first ask Shim::Check, and go on to the real VFS only when it answers
 * SQLITE_OK; the other calls go straight through. FailAt arms the fault and starts the counters
 * afresh.
 */
#include "support/failing_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace halv::testing {

// What the test sets and what SQLite's callbacks read and count. The fields are atomic because
// SQLite may call from several threads. The registered vfs and the open files hold this object's
// address, so it must not move.
struct FailingVfs::Shim {
  sqlite3_vfs vfs{};
  sqlite3_vfs* real = nullptr;
  std::atomic<long> fail_at{0};
  std::atomic<unsigned> mask{kVfsAll};
  std::atomic<bool> persistent{false};
  std::atomic<VfsFault> fault{VfsFault::kFull};
  std::atomic<long> operations{0};
  std::atomic<long> fired{0};

  // SQLITE_OK, or the answer of operation `op` when it is to fail: `full` and `io_error` are
  // the codes of the two faults for this operation.
  int Check(VfsOp op, int full, int io_error) {
    // Operations outside the mask are not even counted, so n counts only the chosen kinds.
    if ((mask & op) == 0)
      return SQLITE_OK;
    const long count = ++operations;
    const long n = fail_at;
    // With n = 3, operations 1 and 2 pass and 3 fails; 4 passes again unless the fault is
    // persistent. With n = 0 nothing fails, but the count above still goes on.
    if (n == 0 || count < n || (count > n && !persistent))
      return SQLITE_OK;
    ++fired;
    return fault == VfsFault::kFull ? full : io_error;
  }
};

namespace {

std::atomic<bool> g_registered{false};

// Our file comes first in the memory SQLite gives for a file, the real VFS's file right after.
struct ShimFile {
  // Must stay the first member: SQLite hands back a sqlite3_file pointer, and Of casts it to the
  // whole structure.
  sqlite3_file base;
  FailingVfs::Shim* shim;
  sqlite3_file* real;
};
static_assert(sizeof(ShimFile) % 8 == 0, "the real file must start aligned");

ShimFile* Of(sqlite3_file* file) {
  return reinterpret_cast<ShimFile*>(file);
}
sqlite3_file* Real(sqlite3_file* file) {
  return Of(file)->real;
}
FailingVfs::Shim* ShimOf(sqlite3_vfs* vfs) {
  return static_cast<FailingVfs::Shim*>(vfs->pAppData);
}
sqlite3_vfs* RealOf(sqlite3_vfs* vfs) {
  return ShimOf(vfs)->real;
}

// --- the file's methods: counted where they write, forwarded in every case ---

int Close(sqlite3_file* file) {
  return Real(file)->pMethods->xClose(Real(file));
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  // A full disk does not stop reading, so both faults give the read error here.
  if (const int rc = Of(file)->shim->Check(kVfsRead, SQLITE_IOERR_READ, SQLITE_IOERR_READ))
    return rc;
  return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  // The check comes before the real write, so a failed write leaves the file untouched rather than
  // half written.
  if (const int rc = Of(file)->shim->Check(kVfsWrite, SQLITE_FULL, SQLITE_IOERR_WRITE))
    return rc;
  return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  if (const int rc = Of(file)->shim->Check(kVfsTruncate, SQLITE_FULL, SQLITE_IOERR_TRUNCATE))
    return rc;
  return Real(file)->pMethods->xTruncate(Real(file), size);
}

int Sync(sqlite3_file* file, int flags) {
  if (const int rc = Of(file)->shim->Check(kVfsSync, SQLITE_FULL, SQLITE_IOERR_FSYNC))
    return rc;
  return Real(file)->pMethods->xSync(Real(file), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  return Real(file)->pMethods->xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) {
  return Real(file)->pMethods->xSectorSize(Real(file));
}
int DeviceCharacteristics(sqlite3_file* file) {
  return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
  Real(file)->pMethods->xShmBarrier(Real(file));
}
int ShmUnmap(sqlite3_file* file, int delete_flag) {
  return Real(file)->pMethods->xShmUnmap(Real(file), delete_flag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

// One table per version of the methods, so that ours offer no more than the real file's do.
constexpr sqlite3_io_methods Methods(int version) {
  // The initialiser goes by position, so the entries must keep the order of SQLite's own
  // structure.
  return {version,
          Close,
          Read,
          Write,
          Truncate,
          Sync,
          FileSize,
          Lock,
          Unlock,
          CheckReservedLock,
          FileControl,
          SectorSize,
          DeviceCharacteristics,
          version >= 2 ? ShmMap : nullptr,
          version >= 2 ? ShmLock : nullptr,
          version >= 2 ? ShmBarrier : nullptr,
          version >= 2 ? ShmUnmap : nullptr,
          version >= 3 ? Fetch : nullptr,
          version >= 3 ? Unfetch : nullptr};
}
// Static, since open files keep pointing at their table. A real file of version 2 gets index 1; a
// version above 3 is clamped to the last table.
constexpr sqlite3_io_methods kMethods[] = {Methods(1), Methods(2), Methods(3)};

// --- the VFS's methods ---

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  ShimFile* shim = Of(file);
  // Cleared before anything can fail: after an injected failure SQLite finds no methods and does
  // not call Close on a real file that was never opened.
  shim->base.pMethods = nullptr;
  shim->shim = ShimOf(vfs);
  // The real VFS's part begins just past ours, in the room that szOsFile asked for.
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  if (const int rc = shim->shim->Check(kVfsOpen, SQLITE_CANTOPEN, SQLITE_IOERR))
    return rc;
  const int rc = RealOf(vfs)->xOpen(RealOf(vfs), name, shim->real, flags, out_flags);
  // SQLite closes a file whose methods are set even when opening it failed.
  if (const sqlite3_io_methods* real = shim->real->pMethods)
    shim->base.pMethods = &kMethods[std::clamp(real->iVersion, 1, 3) - 1];
  return rc;
}

int Delete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
  // An injected failure returns before the real deletion, so the file is still there afterwards.
  if (const int rc = ShimOf(vfs)->Check(kVfsDelete, SQLITE_IOERR_DELETE, SQLITE_IOERR_DELETE))
    return rc;
  return RealOf(vfs)->xDelete(RealOf(vfs), name, sync_dir);
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return RealOf(vfs)->xAccess(RealOf(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return RealOf(vfs)->xFullPathname(RealOf(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
  return RealOf(vfs)->xDlOpen(RealOf(vfs), name);
}
void DlError(sqlite3_vfs* vfs, int size, char* out) {
  RealOf(vfs)->xDlError(RealOf(vfs), size, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return RealOf(vfs)->xDlSym(RealOf(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) {
  RealOf(vfs)->xDlClose(RealOf(vfs), handle);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
  return RealOf(vfs)->xRandomness(RealOf(vfs), size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) {
  return RealOf(vfs)->xSleep(RealOf(vfs), microseconds);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
  return RealOf(vfs)->xCurrentTime(RealOf(vfs), out);
}
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
  return RealOf(vfs)->xGetLastError(RealOf(vfs), size, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return RealOf(vfs)->xCurrentTimeInt64(RealOf(vfs), out);
}
int SetSystemCall(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call) {
  return RealOf(vfs)->xSetSystemCall(RealOf(vfs), name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs* vfs, const char* name) {
  return RealOf(vfs)->xGetSystemCall(RealOf(vfs), name);
}
const char* NextSystemCall(sqlite3_vfs* vfs, const char* name) {
  return RealOf(vfs)->xNextSystemCall(RealOf(vfs), name);
}

}  // namespace

FailingVfs::FailingVfs() : shim_(std::make_unique<Shim>()) {
  // Tests and sets the flag in one step. The flag stays set on this throw, as it belongs to the
  // instance already living.
  if (g_registered.exchange(true))
    throw std::logic_error("only one FailingVfs may live at a time");
  // Looked up before ours is registered; afterwards the default would be this shim, and it would
  // forward to itself.
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  if (real == nullptr) {
    // The destructor does not run when a constructor throws, so the flag is given back by hand.
    g_registered = false;
    throw std::runtime_error("SQLite has no default VFS");
  }
  shim_->real = real;
  sqlite3_vfs& v = shim_->vfs;
  // SQLite reads the later fields only when the version promises them, so the shim promises no
  // more than the real VFS has, and at most the version 3 filled in below.
  v.iVersion = std::min(real->iVersion, 3);
  // SQLite allocates this many bytes for each file: our header, then the real VFS's own structure.
  v.szOsFile = static_cast<int>(sizeof(ShimFile)) + real->szOsFile;
  v.mxPathname = real->mxPathname;
  v.zName = "halv-failing";
  v.pAppData = shim_.get();
  v.xOpen = Open;
  v.xDelete = Delete;
  v.xAccess = Access;
  v.xFullPathname = FullPathname;
  v.xDlOpen = DlOpen;
  v.xDlError = DlError;
  v.xDlSym = DlSym;
  v.xDlClose = DlClose;
  v.xRandomness = Randomness;
  v.xSleep = Sleep;
  v.xCurrentTime = CurrentTime;
  v.xGetLastError = GetLastError;
  if (v.iVersion >= 2)
    v.xCurrentTimeInt64 = CurrentTimeInt64;
  if (v.iVersion >= 3) {
    v.xSetSystemCall = SetSystemCall;
    v.xGetSystemCall = GetSystemCall;
    v.xNextSystemCall = NextSystemCall;
  }
  // The 1 makes it the default, so connections opened without naming a VFS go through it.
  if (sqlite3_vfs_register(&v, 1) != SQLITE_OK) {
    g_registered = false;
    throw std::runtime_error("the failing VFS could not be registered");
  }
}

// Connections opened through the shim must be closed before this, since their files point into the
// Shim that is freed here. The real VFS is made the default again explicitly.
FailingVfs::~FailingVfs() {
  sqlite3_vfs_unregister(&shim_->vfs);
  sqlite3_vfs_register(shim_->real, 1);
  g_registered = false;
}

// Disarms first and arms last, so that no operation meets a new n with an old mask or count. An n
// of 0 gives a dry run: if Operations then says 12, the same work can be repeated with n from 1 to
// 12 to fail at each step.
void FailingVfs::FailAt(long n, unsigned ops_mask, VfsFault fault, bool persistent) {
  shim_->fail_at = 0;
  shim_->mask = ops_mask;
  shim_->fault = fault;
  shim_->persistent = persistent;
  shim_->operations = 0;
  shim_->fired = 0;
  shim_->fail_at = n;
}

void FailingVfs::Disarm() {
  // Leaves the counters alone, so Fired can still be asked afterwards; Operations goes on rising
  // with later work.
  shim_->fail_at = 0;
}

long FailingVfs::Operations() const {
  // Counts since the last FailAt, failed operations included.
  return shim_->operations;
}

long FailingVfs::Fired() const {
  // Zero means the work ended before its n-th counted operation; without persistent it is at most
  // 1.
  return shim_->fired;
}

}  // namespace halv::testing
