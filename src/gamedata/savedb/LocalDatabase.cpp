#include "gamedata/savedb/LocalDatabase.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/SaveHealth.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/ServiceSlot.h"

// Embedded at build time from assets/Save/EmptySave.db.
std::string_view EmptySaveImage();

namespace {

// The open save's quick check, once made (or the error it met).
struct CheckResult {
    std::uint64_t generation = 0;
    std::optional<std::string> finding;
    std::exception_ptr error;
};
CheckResult g_check;

// The open save; a save has no null form, so it is asked for with Installed.
using DatabaseSlot = fen::ServiceSlot<fen::SqliteDatabase, void, "LocalDatabase", std::unique_ptr<fen::SqliteDatabase>>;

// Counts opens, closes and resets: a reset drops the database a manager may still be bound to.
std::uint64_t& GenerationCount() {
    static auto* count = [] {
        auto* made = new std::uint64_t(0);
        fen::ProcessState::RegisterReset("LocalDatabaseGeneration", [made] { ++*made; });
        return made;
    }();
    return *count;
}

// The save being opened on its own thread; only that thread touches it until it is joined.
struct AheadOpen {
    std::filesystem::path folder;
    LocalDatabase::Present before{};
    std::unique_ptr<fen::SqliteDatabase> db;
    std::exception_ptr error;
    // The quick check's finding, or the error it met.
    std::optional<std::string> check;
    std::exception_ptr checkError;
    std::vector<std::string> warnings;
    std::thread thread;
};

void Discard(AheadOpen& ahead) {
    if (ahead.thread.joinable()) {
        ahead.thread.join();
    }
    // The step that would have used it never ran: nothing of it is left.
    const std::string file = (ahead.folder / LocalDatabase::kFileName).string();
    std::error_code ec;
    if (ahead.db) {
        const bool copied = ahead.db->IsFreshImage();
        ahead.db->Discard();
        ahead.db.reset();
        if (copied && ahead.before[0]) {
            std::filesystem::resize_file(file, 0, ec);  // the empty file the new save's copy was laid over
        }
    }
    for (std::size_t i = 0; i < LocalDatabase::kCompanions.size(); ++i) {
        if (!ahead.before[i]) {
            std::filesystem::remove(file + std::string(LocalDatabase::kCompanions[i]), ec);
        }
    }
}

// The save's nine tables, named once for every look at them all.
template <class... Rows>
struct TableSet {
    static void Create(fen::SqliteDatabase& db) { db.CreateTables<Rows...>(); }
    // What every start's load asks of the save before it reads a row, done while the boot goes on: the tables'
    // check, and their reads prepared.
    static void PrepareTheLoad(fen::SqliteDatabase& db) {
        db.NoteCompleteTables<Rows...>();
        db.PrepareAhead({("SELECT * FROM " + Rows::Describe().Name())...});
    }
};
using SaveTables =
    TableSet<DBTablePlayerInfo, DBTableSoldierInfo, DBTableHeroInfo, DBTableStageInfo, DBTableStagePageRewardInfo,
             DBTableRelicInfo, DBTableUserMapInfo, DBTableHonorInfo, DBTableKingBuffInfo>;

std::unique_ptr<AheadOpen>& AheadSlot() {
    static auto* slot = [] {
        auto* made = new std::unique_ptr<AheadOpen>();
        fen::ProcessState::RegisterReset("LocalDatabaseAhead", [made] {
            if (*made) {
                Discard(**made);
                made->reset();
            }
        });
        return made;
    }();
    return *slot;
}

}  // namespace

LocalDatabase::Present LocalDatabase::FilesPresent(const std::filesystem::path& file) {
    Present there{};
    std::error_code ec;
    for (std::size_t i = 0; i < kCompanions.size(); ++i) {
        there[i] = std::filesystem::exists(file.string() + std::string(kCompanions[i]), ec);
    }
    return there;
}

void LocalDatabase::OpenAhead(const std::filesystem::path& folder) {
    auto& slot = AheadSlot();
    if (slot || Current() != nullptr) {
        return;
    }
    auto ahead = std::make_unique<AheadOpen>();
    ahead->folder = folder;
    AheadOpen* open = ahead.get();
    try {
        ahead->thread = std::thread([open] {
            open->before = FilesPresent(open->folder / kFileName);
            try {
                open->db = std::make_unique<fen::SqliteDatabase>(
                    open->folder, kFileName, fen::SqliteDatabase::Access::ReadWrite, EmptyImage(), &open->warnings);
                open->db->ReadSchema();
                SaveTables::PrepareTheLoad(*open->db);
            } catch (...) {
                open->error = std::current_exception();
            }
            if (open->db) {
                try {
                    open->check = open->db->QuickCheck();
                } catch (...) {
                    open->checkError = std::current_exception();
                }
            }
        });
    } catch (const std::system_error&) {
        return;  // no thread: the open happens at its step
    }
    slot = std::move(ahead);
}

fen::SqliteDatabase& LocalDatabase::Open(const std::filesystem::path& folder, std::string_view fileName,
                                         fen::SqliteDatabase::Access access, Present* before) {
    std::unique_ptr<AheadOpen> ahead = std::move(AheadSlot());
    if (ahead) {
        ahead->thread.join();
        if (ahead->folder != folder || fileName != kFileName || access != fen::SqliteDatabase::Access::ReadWrite) {
            Discard(*ahead);
            ahead.reset();
        }
    }
    if (before != nullptr) {
        *before = ahead ? ahead->before : FilesPresent(folder / fileName);
    }
    Close();
    if (ahead) {
        for (const std::string& warning : ahead->warnings) {
            fen::Log::Platform(fen::LogLevel::Warning, warning);
        }
        if (ahead->error) {
            std::rethrow_exception(ahead->error);
        }
        DatabaseSlot::Install(std::move(ahead->db));
    } else {
        DatabaseSlot::Install(std::make_unique<fen::SqliteDatabase>(folder, fileName, access, EmptyImage()));
    }
    ++GenerationCount();
    g_check = CheckResult{GenerationCount(), ahead ? ahead->check : std::nullopt, ahead ? ahead->checkError : nullptr};
    return *DatabaseSlot::Installed();
}

void LocalDatabase::CreateTables(fen::SqliteDatabase& db) {
    SaveTables::Create(db);
}

std::string_view LocalDatabase::EmptyImage() {
    return EmptySaveImage();
}

std::string LocalDatabase::QuickCheck() {
    fen::SqliteDatabase* db = Current();
    if (db == nullptr) {
        throw std::runtime_error("the save database is not open");
    }
    if (g_check.generation != GenerationCount() || (!g_check.finding && !g_check.error)) {
        g_check = CheckResult{GenerationCount(), db->QuickCheck(), nullptr};
    }
    if (g_check.error) {
        std::rethrow_exception(g_check.error);
    }
    return *g_check.finding;
}

fen::SqliteDatabase* LocalDatabase::Current() {
    return DatabaseSlot::Installed();
}

bool LocalDatabase::Close() {
    if (auto& ahead = AheadSlot()) {
        Discard(*ahead);
        ahead.reset();
    }
    fen::SqliteDatabase* db = DatabaseSlot::Installed();
    if (db == nullptr) {
        return true;
    }
    // Nothing is written into a file known damaged, not even the log's move.
    if (SaveHealth::HasInstance() && SaveHealth::Instance().IsDamaged()) {
        db->Discard();
        DatabaseSlot::Install(nullptr);
        ++GenerationCount();
        return false;
    }
    const bool whole = db->Close();
    DatabaseSlot::Install(nullptr);
    ++GenerationCount();
    return whole;
}

std::uint64_t LocalDatabase::Generation() {
    return GenerationCount();
}
