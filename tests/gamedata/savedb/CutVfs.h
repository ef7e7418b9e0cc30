#pragma once
// A SQLite file system of the tests' own over the default one: it counts every write and sync of every file, and
// can cut them from the Nth on (as a process killed there leaves the files) or fail them all with a code (a full
// disk, an I/O error), without root and without a real disk.

#include <sqlite3.h>

#include <cstring>

namespace fen::test {

class CutVfs {
  public:
    // Registers the file system as the default for the rest of the process; installed once.
    static CutVfs& Install() {
        static CutVfs* vfs = [] {
            auto* made = new CutVfs();
            made->m_real = sqlite3_vfs_find(nullptr);
            made->m_vfs = *made->m_real;
            made->m_vfs.zName = "fen-cut";
            made->m_vfs.pAppData = made;
            made->m_vfs.szOsFile = static_cast<int>(sizeof(File)) + made->m_real->szOsFile;
            made->m_vfs.xOpen = &CutVfs::Open;
            sqlite3_vfs_register(&made->m_vfs, 1);
            return made;
        }();
        return *vfs;
    }

    // Every write and sync from the `n`th (counting from 0 now) on fails, and none of them reaches the file.
    void CutAt(int n) {
        m_count = 0;
        m_cutAt = n;
        m_failCode = 0;
    }
    // Every write and sync fails with the code (SQLITE_FULL, SQLITE_IOERR_WRITE, ...) until Clear.
    void FailAll(int code) {
        m_failCode = code;
        m_cutAt = -1;
    }
    // Counts from 0 again, failing nothing.
    void Clear() {
        m_count = 0;
        m_cutAt = -1;
        m_failCode = 0;
    }
    // Writes and syncs since the last CutAt or Clear.
    int Operations() const { return m_count; }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    CutVfs() = default;

    static CutVfs& Of(sqlite3_file*) { return *s_self; }
    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    // The fault for one write or sync, or SQLITE_OK to let it through.
    int Fault(int ioerr) {
        const int index = m_count++;
        if (m_failCode != 0) {
            return m_failCode;
        }
        if (m_cutAt >= 0 && index >= m_cutAt) {
            return ioerr;
        }
        return SQLITE_OK;
    }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<CutVfs*>(vfs->pAppData);
        s_self = self;
        auto* wrapped = reinterpret_cast<File*>(file);
        wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
        std::memset(wrapped->real, 0, static_cast<std::size_t>(self->m_real->szOsFile));
        const int rc = self->m_real->xOpen(self->m_real, name, wrapped->real, flags, outFlags);
        wrapped->base.pMethods = wrapped->real->pMethods != nullptr ? &kMethods : nullptr;
        return rc;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
        return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (const int rc = Of(f).Fault(SQLITE_IOERR_WRITE); rc != SQLITE_OK) {
            return rc;
        }
        return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (Of(f).m_failCode != 0 || (Of(f).m_cutAt >= 0 && Of(f).m_count >= Of(f).m_cutAt)) {
            return SQLITE_IOERR_TRUNCATE;
        }
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) {
        if (const int rc = Of(f).Fault(SQLITE_IOERR_FSYNC); rc != SQLITE_OK) {
            return rc;
        }
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
    }

    static constexpr sqlite3_io_methods kMethods = {
        3,
        &Close,
        &Read,
        &Write,
        &Truncate,
        &Sync,
        &FileSize,
        &Lock,
        &Unlock,
        &CheckReservedLock,
        &FileControl,
        &SectorSize,
        &DeviceCharacteristics,
        &ShmMap,
        &ShmLock,
        &ShmBarrier,
        &ShmUnmap,
        &Fetch,
        &Unfetch,
    };
    static inline CutVfs* s_self = nullptr;

    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
    int m_count = 0;
    int m_cutAt = -1;
    int m_failCode = 0;
};

}  // namespace fen::test
