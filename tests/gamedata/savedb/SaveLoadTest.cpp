// Opening, loading and closing the save as a start-up does: one transaction, refused when it cannot be written,
// closed whole, and every load starting from empty memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "SaveFixture.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDBStagePageRewardInfo.h"
#include "gamedata/savedb/LocalDBUserMapManager.h"

namespace fen::test {
namespace {

using SaveLoad = SaveTest;
using Access = SqliteDatabase::Access;

// Takes the save through start-ups: opened at its step or ahead of it, loaded, written to and
// closed, with checks on the managers' memory as well as on the rows and bytes of the file. Tables
// of cases run one procedure over many starting files, which small helpers make, damage or list.
// SyncCount slips under SQLite as its default file system to count syncs, while injected failures
// and a page limit play the failing disk. Each test loads the game tables first, because loading a
// save consults them. Exists takes an error code, so a path that cannot be examined reads as
// absent instead of throwing.
bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

TEST_F(SaveLoad, ANewSaveIsMadeInOneTransaction) {
    LoadTables();
    LocalDatabase::Open(m_dir.Path());
    // Only one commit fails. A load split into several transactions would get the others through
    // and leave their rows in the file.
    Db().FailNextCommits(1);
    EXPECT_FALSE(LocalDBInfoManager::Instance().LoadLocalDBInfo());
    LocalDatabase::Close();
    // None of the first rows reached the file: it holds the empty save it was copied from, tables and nothing else.
    RawDb raw(DbFile());
    EXPECT_EQ(raw.One("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "9");
    // Counts cannot be negative, so a sum of 0 shows in one query that all four tables are empty.
    EXPECT_EQ(raw.One("SELECT (SELECT count(*) FROM DBTablePlayerInfo) + (SELECT count(*) FROM DBTableHonorInfo) + "
                      "(SELECT count(*) FROM DBTableUserMapInfo) + (SELECT count(*) FROM DBTableKingBuffInfo)"),
              "0");
}

struct SyncLevel {
    std::int64_t value = 0;
    static const TableDescriptor<SyncLevel>& Describe() {
        // Made at the first call and kept until the process ends, so the reference handed out
        // stays valid.
        static const auto* table =
            new TableDescriptor<SyncLevel>("SyncLevel", {Column("value", &SyncLevel::value, PrimaryKey)});
        return *table;
    }
};

// Asks through the layer's own connection, because synchronous is a setting of the connection and
// not of the file: a RawDb would report its own. In SQLite 0 is OFF, 1 NORMAL and 2 FULL.
std::int64_t Synchronous() {
    return LocalDatabase::Current()->First<SyncLevel>("SELECT synchronous AS value FROM pragma_synchronous")->value;
}

// While it lives, the default SQLite file system counts the syncs of the save's files (the database and its log),
// passing every call on to the one it replaced.
class SyncCount {
  public:
    SyncCount() {
        s_real = sqlite3_vfs_find(nullptr);
        // Starts as a copy of the real file system, so the entries not replaced below still lead
        // to the real functions.
        s_vfs = *s_real;
        s_vfs.zName = "fen-sync-count";
        // SQLite allocates this many bytes for a file it opens; the wrapper takes the front and
        // the real file's own structure the rest.
        s_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        s_vfs.xOpen = Open;
        // Emptied so that the next Open fills the table again from the file system found here.
        s_methods = {};
        s_count = 0;
        // The 1 makes it the default. Connections opened from now on without naming a file system
        // go through it; those already open keep the old one.
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~SyncCount() {
        // The real system becomes the default again. The connections opened meanwhile should be
        // closed by then, as they are in the test below, where the RawDb is declared later and so
        // destroyed sooner.
        sqlite3_vfs_unregister(&s_vfs);
        sqlite3_vfs_register(s_real, 1);
    }
    SyncCount(const SyncCount&) = delete;
    SyncCount& operator=(const SyncCount&) = delete;

    // Syncs since the last call.
    int Take() { return std::exchange(s_count, 0); }

  private:
    // What SQLite takes for its file. base must stay the first member, since SQLite holds only a
    // pointer to it and Real casts that pointer back to the wrapper.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* wrapper = reinterpret_cast<File*>(file);
        // The real file lies directly behind the wrapper, in the extra room that szOsFile asked
        // for.
        wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
        // SQLite closes a file only if its methods are set, so they stay null until the real open
        // has succeeded.
        wrapper->base.pMethods = nullptr;
        // The real open gets its own file system and its own part of the buffer, never the
        // wrapper's, whose layout it does not know.
        const int rc = s_real->xOpen(s_real, name, wrapper->real, flags, outFlags);
        // No methods means that the real file did not open. The result goes back with base still
        // null, so there is nothing to close.
        if (wrapper->real->pMethods == nullptr) {
            return rc;
        }
        // Version 0 marks the table as not yet filled. The first file opened fills it and later
        // ones share it, which works because each call looks up the methods of its own real file.
        // Copying the real table first keeps its version, from which SQLite tells which of the
        // later entries it may call.
        if (s_methods.iVersion == 0) {
            s_methods = *wrapper->real->pMethods;
            s_methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
            s_methods.xRead = [](sqlite3_file* f, void* data, int size, sqlite3_int64 at) {
                return Real(f)->pMethods->xRead(Real(f), data, size, at);
            };
            s_methods.xWrite = [](sqlite3_file* f, const void* data, int size, sqlite3_int64 at) {
                return Real(f)->pMethods->xWrite(Real(f), data, size, at);
            };
            s_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return Real(f)->pMethods->xTruncate(Real(f), size);
            };
            // The one entry that does more than pass the call on. It counts before the real sync
            // runs, so a sync that fails is counted too.
            s_methods.xSync = [](sqlite3_file* f, int how) {
                ++s_count;
                return Real(f)->pMethods->xSync(Real(f), how);
            };
            s_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return Real(f)->pMethods->xFileSize(Real(f), size);
            };
            s_methods.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
            s_methods.xUnlock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); };
            s_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
            };
            s_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return Real(f)->pMethods->xFileControl(Real(f), op, arg);
            };
            s_methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
            s_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
                return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
            };
            // The write-ahead log keeps its index in shared memory, so these calls must reach the
            // real file for the save to work in that mode.
            s_methods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
            };
            s_methods.xShmLock = [](sqlite3_file* f, int offset, int n, int how) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, how);
            };
            s_methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            s_methods.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
                return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
            };
            s_methods.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int size, void** out) {
                return Real(f)->pMethods->xFetch(Real(f), at, size, out);
            };
            s_methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* page) {
                return Real(f)->pMethods->xUnfetch(Real(f), at, page);
            };
        }
        wrapper->base.pMethods = &s_methods;
        return rc;
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_io_methods s_methods{};
    static inline int s_count = 0;
};

// The load commits without a sync, on a first start as on a later one: it holds nothing the player made (first rows,
// the header probe), which the next start writes again if a power loss takes it. Every commit after it, whether the
// load worked or not, is synced, and the close's checkpoint syncs the log (unless its last commit was synced) and the
// file.
TEST_F(SaveLoad, TheLoadCommitsWithoutASyncAndTheCommitsAfterItAreSynced) {
    LoadTables();
    // Has to exist before the save is opened, since only files opened through it are counted.
    SyncCount syncs;
    LocalDatabase::Open(m_dir.Path());
    ASSERT_TRUE(Db().IsFreshImage());
    syncs.Take();  // the copied empty save
    // A first try that fails, to show that it too puts the sync level back to 2 and leaves the
    // save marked as fresh, ready for the second try.
    Db().FailNextCommits(1);
    EXPECT_FALSE(LocalDBInfoManager::Instance().LoadLocalDBInfo());
    EXPECT_EQ(Synchronous(), 2);
    EXPECT_TRUE(Db().IsFreshImage());
    ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDBInfo());
    // Covers both tries, since nothing has been taken from the counter between them.
    EXPECT_EQ(syncs.Take(), 0);
    EXPECT_EQ(Synchronous(), 2);
    EXPECT_FALSE(Db().IsFreshImage());
    ASSERT_TRUE(LocalDatabase::Close());
    // One sync for the log, whose last commit was made without one, and one for the database file
    // that the log is copied into.
    EXPECT_EQ(syncs.Take(), 2);

    // A later start: the load's header probe unsynced, the player's change synced at once.
    LocalDatabase::Open(m_dir.Path());
    EXPECT_FALSE(Db().IsFreshImage());
    ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDBInfo());
    EXPECT_EQ(syncs.Take(), 0);
    EXPECT_EQ(Synchronous(), 2);
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(4));
    // One change makes one commit, and at level 2 that commit syncs the log once.
    EXPECT_EQ(syncs.Take(), 1);
    // The log's last commit was synced, so the close syncs only the file it copies the log into.
    ASSERT_TRUE(LocalDatabase::Close());
    EXPECT_EQ(syncs.Take(), 1);
    // Opened only after the last count is taken, as its files pass through the counter as well.
    RawDb raw(DbFile());
    EXPECT_EQ(raw.One("SELECT count(*) FROM DBTablePlayerInfo"), "1");
    EXPECT_EQ(raw.One("SELECT RELIC_COUNT FROM DBTableRelicInfo WHERE RELIC_ID = 4"), "1");
}

TEST_F(SaveLoad, AClosedSaveIsOneFileThatHoldsEverything) {
    LoadTables();
    ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_dir.Path()));
    LocalDBPlayerInfo::Instance().UpdateGem(-250);
    LocalDBInfoManager::Instance().Update();
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(4));
    // Shows that there was a log to fold in. Without it, the checks after the close would say
    // nothing about the close.
    ASSERT_TRUE(Exists(DbFile().string() + "-wal"));
    EXPECT_TRUE(LocalDatabase::Close());
    EXPECT_FALSE(Exists(DbFile().string() + "-wal"));
    EXPECT_FALSE(Exists(DbFile().string() + "-shm"));

    // The file copied on its own, as a player backs it up.
    TempDir elsewhere;
    std::filesystem::copy_file(DbFile(), elsewhere / "copy.db");
    RawDb copy(elsewhere / "copy.db");
    // A new save starts with 1500 gems, and 1500 - 250 leaves 1250. The figure can be right only
    // if the copied file needs no log beside it.
    EXPECT_EQ(copy.One("SELECT USER_GEM FROM DBTablePlayerInfo"), "1250");
    EXPECT_EQ(copy.One("SELECT RELIC_COUNT FROM DBTableRelicInfo WHERE RELIC_ID = 4"), "1");
    EXPECT_EQ(copy.One("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "9");
}

// A save made and closed, then opened again the way each case says.
struct RefusedCase {
    const char* name;
    // Prepares the file (or its absence) in the folder.
    void (*prepare)(const std::filesystem::path& file);
    Access access;
    const char* reason;
    const char* kept;
    const char* advice;
};

// Closed before it returns, so that the one file is the whole save and callers can read, change
// and compare its bytes. Its signature lets it serve directly as the prepare step of a case.
void MakeSave(const std::filesystem::path& file) {
    LocalDatabase::Open(file.parent_path());
    ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDBInfo());
    ASSERT_TRUE(LocalDatabase::Close());
}

// A save whose table's page has bytes 8 to 200 garbled: the page's cell pointers, which SQLite only meets when it
// reads the table.
void DamageTablePage(const std::filesystem::path& file, const char* table) {
    MakeSave(file);
    int page = 0;
    {
        // The block ends the connection before the file is read and rewritten as plain bytes.
        RawDb raw(file);
        page = std::stoi(raw.One(std::string("SELECT rootpage FROM sqlite_schema WHERE name = '") + table + "'"));
    }
    std::string bytes = ReadFile(file);
    // The SQLite header stores the page size at offset 16, high byte first: the bytes 0x10 and
    // 0x00 give 4096.
    const std::size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    for (std::size_t i = 8; i <= 200; ++i) {
        // Pages count from 1. Root page 3 of a file with 4096-byte pages starts at 2 * 4096 =
        // 8192, so bytes 8200 to 8392 change. The XOR with a value other than 0 alters each of
        // them, whatever it held.
        bytes[(page - 1) * pageSize + i] ^= static_cast<char>(0x5A);
    }
    WriteFile(file, bytes);
}

// A screen that goes after the session closed the save (its destroy hook writes) must find the save gone, not
// write into the freed database.
TEST_F(SaveLoad, WritesAfterTheSaveClosedAreRefusedUntilItIsLoadedAgain) {
    LoadTables();
    ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_dir.Path()));
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(4));
    ASSERT_TRUE(LocalDatabase::Close());
    EXPECT_FALSE(LocalDBRelicManager::Instance().AddRelic(4));
    EXPECT_FALSE(LocalDBHeroManager::Instance().UpdateLevel(1, 2));

    ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_dir.Path()));
    // Still 1: the add refused after the close neither reached the file nor stayed in memory to be
    // written later.
    EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(4), 1);
    EXPECT_TRUE(LocalDBRelicManager::Instance().AddRelic(4));
    EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(4), 2);
}

TEST_F(SaveLoad, ASaveThatCannotBeUsedIsRefusedAndLeftAlone) {
    LoadTables();
    const RefusedCase cases[] = {
        {"read-only file", MakeSave, Access::ReadOnly, "attempt to write a readonly database",
         "the file was left unchanged", "make the file and its folder writable"},
        {"garbage bytes", [](const std::filesystem::path& file) { WriteFile(file, std::string(5000, 'x')); },
         Access::ReadWrite, "file is not a database", "the file was left unchanged", "move it away"},
        {"damaged pages",
         [](const std::filesystem::path& file) {
             MakeSave(file);
             std::string bytes = ReadFile(file);
             // The first 100 bytes are SQLite's file header. They stay whole, so the file still
             // looks like a database and the damage, at bytes 100, 107, 114 and so on, is met in
             // its pages.
             for (std::size_t i = 100; i < bytes.size(); i += 7) {
                 bytes[i] = static_cast<char>(0xA5);
             }
             WriteFile(file, bytes);
         },
         Access::ReadWrite, "", "the file was left unchanged", "move it away"},
        {"the player's page damaged",
         [](const std::filesystem::path& file) { DamageTablePage(file, "DBTablePlayerInfo"); }, Access::ReadWrite,
         "malformed", "the file was left unchanged", "move it away"},
        {"the honor's page damaged",
         [](const std::filesystem::path& file) { DamageTablePage(file, "DBTableHonorInfo"); }, Access::ReadWrite,
         "malformed", "the file was left unchanged", "move it away"},
        {"no file, read-only", [](const std::filesystem::path&) {}, Access::ReadOnly, "unable to open database file",
         "no save file was made", "writable"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::filesystem::path file = dir / std::string(LocalDatabase::kFileName);
        c.prepare(file);
        // Noted after the preparation, so the comparison is with the file exactly as the load
        // finds it.
        const bool existed = Exists(file);
        const std::string before = existed ? ReadFile(file) : "";

        ScopedLogCapture capture;
        EXPECT_FALSE(LocalDBInfoManager::Instance().LoadLocalDB(dir.Path(), c.access));
        const std::string& message = LocalDBInfoManager::Instance().LastError();
        EXPECT_TRUE(message.starts_with("the save " + file.string() + " cannot be used: ")) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_NE(message.find(c.kept), std::string::npos) << message;
        EXPECT_NE(message.find(c.advice), std::string::npos) << message;
        // No connection may remain after a refusal, or later writes would still go to a save that
        // was reported as unusable.
        EXPECT_EQ(LocalDatabase::Current(), nullptr);
        ASSERT_EQ(Exists(file), existed);
        if (existed) {
            // Compared byte by byte, because a changed header or a page written back would not
            // show in a message or a row count.
            EXPECT_EQ(ReadFile(file), before);
        }
        // SQLite would read a stray log together with the file at the next start, so leaving the
        // save alone includes leaving none.
        EXPECT_FALSE(Exists(file.string() + "-wal"));
    }
}

// Every entry of the folder with its bytes; a folder reads as "<folder>".
std::map<std::string, std::string> Entries(const std::filesystem::path& dir) {
    // The map sorts by name. A directory is listed in no fixed order, so two equal folders might
    // otherwise compare as different.
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        entries[entry.path().filename().string()] = entry.is_directory() ? "<folder>" : ReadFile(entry.path());
    }
    return entries;
}

// A state that a start-up may find. prepare gets the path where the save belongs, inside a folder
// that exists, and may leave nothing there at all.
struct AheadCase {
    const char* name;
    void (*prepare)(const std::filesystem::path& file);
};

// Shared by two tests: one compares a save opened ahead with one opened at its step, the other
// opens it ahead and never takes it.
const AheadCase kAheadCases[] = {
    {"no save", [](const std::filesystem::path&) {}},
    {"a save", MakeSave},
    {"an empty file", [](const std::filesystem::path& file) { WriteFile(file, ""); }},
    {"garbage bytes", [](const std::filesystem::path& file) { WriteFile(file, std::string(5000, 'x')); }},
    {"damaged pages",
     [](const std::filesystem::path& file) {
         MakeSave(file);
         std::string bytes = ReadFile(file);
         // Starts behind the 100-byte file header here too, so the open gets past the header and
         // meets the damage later.
         for (std::size_t i = 100; i < bytes.size(); i += 7) {
             bytes[i] = static_cast<char>(0xA5);
         }
         WriteFile(file, bytes);
     }},
    {"a folder in the file's place",
     [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
    {"an older save: a column and a table missing",
     [](const std::filesystem::path& file) {
         MakeSave(file);
         // Closed when the lambda returns, so the load that follows finds no other connection on
         // the file.
         RawDb raw(file);
         raw.Exec("ALTER TABLE DBTableHeroInfo DROP COLUMN IS_EMPLOYED");
         raw.Exec("DROP TABLE DBTableKingBuffInfo");
     }},
};

TEST_F(SaveLoad, ASaveOpenedAheadLoadsOrIsRefusedAsOneOpenedAtItsStep) {
    LoadTables();
    for (const AheadCase& c : kAheadCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // One path for both runs, because the error text names the file: two temporary folders
        // would give two different messages.
        const std::filesystem::path data = dir / "data";
        struct Outcome {
            bool loaded = false;
            std::string error;
            std::vector<std::string> log;
            std::map<std::string, std::string> entries;
        };
        // One whole start-up on a newly prepared folder, with or without the opening ahead. The
        // folder is removed first, so the second run sees nothing of the first.
        const auto load = [&](bool ahead) {
            std::filesystem::remove_all(data);
            std::filesystem::create_directory(data);
            c.prepare(data / std::string(LocalDatabase::kFileName));
            Outcome outcome;
            ScopedLogCapture capture;
            if (ahead) {
                LocalDatabase::OpenAhead(data);
            }
            outcome.loaded = LocalDBInfoManager::Instance().LoadLocalDB(data);
            // The error and the log are taken before the close, so that they tell only of the
            // opening and the load.
            outcome.error = LocalDBInfoManager::Instance().LastError();
            outcome.log = capture->Texts();
            // Closed before the folder is listed, so that a loaded save has its log folded in and
            // both runs are compared in the same state.
            LocalDatabase::Close();
            outcome.entries = Entries(data);
            return outcome;
        };
        const Outcome atStep = load(false);
        const Outcome ahead = load(true);
        EXPECT_EQ(ahead.loaded, atStep.loaded);
        EXPECT_EQ(ahead.error, atStep.error);
        EXPECT_EQ(ahead.log, atStep.log);
        if (atStep.loaded) {
            // A loaded save holds a new start's own rows: only the same files are compared.
            ASSERT_EQ(ahead.entries.size(), atStep.entries.size());
            // The sizes are already known to be equal, so finding each name on the other side
            // means that both folders hold the same names.
            for (const auto& [name, bytes] : atStep.entries) {
                EXPECT_TRUE(ahead.entries.contains(name)) << name;
            }
        } else {
            // A refused save gets no rows of its own, so here the bytes have to agree as well as
            // the names.
            EXPECT_EQ(ahead.entries, atStep.entries);
        }
    }
}

TEST_F(SaveLoad, ASaveOpenedAheadHasEveryStatementOfItsLoadPrepared) {
    LoadTables();
    MakeSave(DbFile());
    LocalDatabase::OpenAhead(m_dir.Path());
    LocalDatabase::Open(m_dir.Path());
    // Read between the open and the load, so that whatever the load still has to prepare raises
    // the count. One query missed by the opening ahead would make it rise by 2 instead of 1.
    const std::size_t prepared = Db().PreparedCount();
    ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDBInfo());
    // Only the sync setting, which SQLite prepares again at every run anyway.
    EXPECT_EQ(Db().PreparedCount(), prepared + 1);
    EXPECT_TRUE(LocalDatabase::Close());
}

TEST_F(SaveLoad, ASaveOpenedAheadButNeverTakenIsClosedWithoutWriting) {
    LoadTables();
    for (const AheadCase& c : kAheadCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.prepare(dir / std::string(LocalDatabase::kFileName));
        const auto before = Entries(dir.Path());
        LocalDatabase::OpenAhead(dir.Path());
        // The close succeeds even over garbage, a folder or no file, because a save that was never
        // taken has nothing to write.
        EXPECT_TRUE(LocalDatabase::Close());
        // Names and bytes together show that no new save, no log and no altered file was left
        // behind.
        EXPECT_EQ(Entries(dir.Path()), before);

        // A load of another folder leaves it as well.
        TempDir other;
        // Opened ahead a second time, now followed by a load that wants another folder. That load
        // must open its own save and not take the one waiting here.
        LocalDatabase::OpenAhead(dir.Path());
        EXPECT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(other.Path()));
        EXPECT_EQ(LocalDatabase::Current()->Path(), other / std::string(LocalDatabase::kFileName));
        EXPECT_TRUE(LocalDatabase::Close());
        EXPECT_EQ(Entries(dir.Path()), before);
    }
}

TEST_F(SaveLoad, AFullDiskAtTheFirstWriteIsRefused) {
    LoadTables();
    // A new save made without the empty image (its copy failed) on a disk with room for one page.
    SqliteDatabase(m_dir.Path(), LocalDatabase::kFileName).Close();
    // The file has to exist with something in it, so that the open below meets a save already made
    // and not an absent one.
    ASSERT_GT(std::filesystem::file_size(DbFile()), 0u);
    LocalDatabase::Open(m_dir.Path());
    // The limit belongs to the connection, so it is set on the layer's own. SQLite does not lower
    // it below the file's present size, so the first table that needs a further page gets the
    // full-disk error.
    Db().Execute("PRAGMA max_page_count = 1");
    EXPECT_FALSE(LocalDBInfoManager::Instance().LoadLocalDBInfo());
    EXPECT_EQ(LocalDBInfoManager::Instance().LastError(), "database or disk is full");
    LocalDatabase::Close();

    // An existing save whose first write fails: refused although every table reads.
    TempDir dir;
    const std::filesystem::path file = dir / std::string(LocalDatabase::kFileName);
    MakeSave(file);
    const std::string before = ReadFile(file);
    LocalDatabase::Open(dir.Path());
    Db().FailNextWrites(1);
    EXPECT_FALSE(LocalDBInfoManager::Instance().LoadLocalDBInfo());
    LocalDatabase::Close();
    // Read after the close, so that anything the close might have copied in from a log would count
    // as a change.
    EXPECT_EQ(ReadFile(file), before);
}

TEST_F(SaveLoad, ASecondLoadReadsOnlyTheNewSave) {
    LoadTables();
    OpenAndLoad();
    auto& heroes = LocalDBHeroManager::Instance();
    // From here on each manager gets something that a new save does not have, so that one which
    // failed to empty itself shows below.
    ASSERT_NE(heroes.InsertHeroInfo(3, 3), nullptr);
    ASSERT_NE(LocalDBSoldierManager::Instance().InsertSoldierInfo(3, 5, 0, 1), nullptr);
    ASSERT_TRUE(LocalDBStageInfo::Instance().UpdateClearStageInfo(4, 2));
    ASSERT_TRUE(LocalDBStagePageRewardInfo::Instance().AcquirePageReward(1));
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(6));
    ASSERT_TRUE(LocalDBUserMapManager::Instance().UpdateUserMapInfo(2));
    ASSERT_TRUE(LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(2, 3));
    // These two changes stay in memory unwritten, so both managers are dirty when the next save
    // loads. A flag carried over would let the old amounts be written into the new save.
    LocalDBPlayerInfo::Instance().UpdateGem(5);
    LocalDBHonorInfo::Instance().UpdateHonor(-1);

    TempDir other;
    // Loads over a save that is still open, without a close or a reset, so the same manager
    // objects have to empty themselves. That is also why the heroes reference taken above can
    // still be used.
    ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(other.Path()));
    EXPECT_TRUE(heroes.GetHeroInfoList().empty());
    EXPECT_TRUE(LocalDBSoldierManager::Instance().GetDBSoldierInfoList(3).empty());
    EXPECT_TRUE(LocalDBStageInfo::Instance().GetClearStageList().empty());
    EXPECT_FALSE(LocalDBStagePageRewardInfo::Instance().IsRewardGetPage(1));
    EXPECT_TRUE(LocalDBRelicManager::Instance().GetRelicInfoList().empty());
    EXPECT_FALSE(LocalDBUserMapManager::Instance().IsOwnMap(2));
    EXPECT_TRUE(LocalDBKingBuffManager::Instance().GetKingBuffList().empty());
    // What a new save starts with, without the 5 gems added to the other one.
    EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GEM, 1500);
    EXPECT_FALSE(LocalDBPlayerInfo::Instance().IsDirty());
    EXPECT_FALSE(LocalDBHonorInfo::Instance().IsDirty());
}

TEST_F(SaveLoad, HeroRowsAreFoundByTheirKind) {
    LoadTables();
    OpenAndLoad();
    // Closed so that the row goes in while no connection of the layer is open; the managers meet
    // it at the next load.
    LocalDatabase::Close();
    // A hand-edited row whose military id is not its kind.
    RawDb(DbFile()).Exec("INSERT INTO DBTableHeroInfo VALUES ('h', 40, 7, 3, -1, 0, 0, 0, 0, 1)");
    OpenAndLoad();
    auto& heroes = LocalDBHeroManager::Instance();
    // The row has military id 40 and kind 7. Looking up 7 finds it and 40 does not, and the two
    // updates below reach it by 7 as well.
    ASSERT_NE(heroes.GetHeroInfo(7), nullptr);
    EXPECT_EQ(heroes.GetHeroInfo(40), nullptr);
    EXPECT_TRUE(heroes.UpdateLevel(7, 4));
    EXPECT_TRUE(heroes.InitEmploy(7, true));
    // The query joins two columns as text: level 4 and employed flag 0 read as "40". It is not the
    // military id, which happens to have the same digits.
    EXPECT_EQ(RawDb(DbFile()).One("SELECT HERO_LEVEL || IS_EMPLOYED FROM DBTableHeroInfo"), "40");
}

TEST_F(SaveLoad, AmountsStopAtTheColumnsLimits) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    LoadTables();
    OpenAndLoad();
    auto& player = LocalDBPlayerInfo::Instance();
    auto& honor = LocalDBHonorInfo::Instance();
    struct Case {
        const char* name;
        std::int64_t start;
        std::int64_t add;
        std::int64_t expected;
    };
    // kMax - 5 + 10 would pass the top of the type, which is undefined for signed integers, so the
    // amount has to stop at kMax. 3 plus the lowest value ends at 0, and 10 + 5 is simply 15.
    const Case cases[] = {
        {"up to the top", kMax - 5, 10, kMax},
        {"from the top", kMax, kMax, kMax},
        {"far below zero", 3, std::numeric_limits<std::int64_t>::min(), 0},
        {"ordinary", 10, 5, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set directly in the row, past the method under test, so that each case starts from its
        // exact amount whatever the one before left.
        player.DB_PLAYER_INFO()->USER_GEM = c.start;
        player.UpdateGem(c.add);
        EXPECT_EQ(player.DB_PLAYER_INFO()->USER_GEM, c.expected);
        player.DB_PLAYER_INFO()->USER_GOLD = c.start;
        player.UpdateGold(c.add);
        EXPECT_EQ(player.DB_PLAYER_INFO()->USER_GOLD, c.expected);
        honor.DB_HONOR_INFO()->USER_HONOR = c.start;
        honor.DB_HONOR_INFO()->USER_ACCUM_HONOR = c.start;
        honor.UpdateHonor(c.add);
        EXPECT_EQ(honor.DB_HONOR_INFO()->USER_HONOR, c.expected);
        // The accumulated honor only grows. Adding 5 to 10 gives 15 in both fields, while the
        // negative case brings the honor to 0 and leaves the accumulated one at 3.
        EXPECT_EQ(honor.DB_HONOR_INFO()->USER_ACCUM_HONOR, c.add >= 1 ? c.expected : c.start);
        player.DB_PLAYER_INFO()->TREASURE_STORAGE_ACCUM_GEM = c.start;
        // The negative case gives 3 plus the lowest value here, which still fits the type, so the
        // expected sum can be computed without overflow.
        player.OnTreasureStorage_AccumGemUpdate(c.add);
        EXPECT_EQ(player.DB_PLAYER_INFO()->TREASURE_STORAGE_ACCUM_GEM,
                  c.add < 0 ? c.start + c.add : c.expected);  // no lower bound there
    }
    // The cases changed only memory. The last one left 15 gems, and this writes them to the file
    // for the check that follows.
    LocalDBInfoManager::Instance().Update();
    EXPECT_EQ(RawDb(DbFile()).One("SELECT USER_GEM FROM DBTablePlayerInfo"), "15");
}

}  // namespace
}  // namespace fen::test
