#include "gamedata/savedb/LocalDatabase.h"

#include "gamedata/savedb/DBTables.h"
#include "platform/core/ProcessState.h"

// Embedded at build time from assets/Save/EmptySave.db.
std::string_view EmptySaveImage();

namespace {

std::uint64_t g_generation = 0;

std::unique_ptr<fen::SqliteDatabase>& Slot() {
    static auto* slot = [] {
        auto* made = new std::unique_ptr<fen::SqliteDatabase>();
        fen::ProcessState::RegisterReset("LocalDatabase", [made] {
            made->reset();
            ++g_generation;
        });
        return made;
    }();
    return *slot;
}

}  // namespace

fen::SqliteDatabase& LocalDatabase::Open(const std::filesystem::path& folder, std::string_view fileName,
                                         fen::SqliteDatabase::Access access) {
    Close();
    Slot() = std::make_unique<fen::SqliteDatabase>(folder, fileName, access, EmptyImage());
    ++g_generation;
    return *Slot();
}

void LocalDatabase::CreateTables(fen::SqliteDatabase& db) {
    db.CreateTables<DBTablePlayerInfo, DBTableSoldierInfo, DBTableHeroInfo, DBTableStageInfo,
                    DBTableStagePageRewardInfo, DBTableRelicInfo, DBTableUserMapInfo, DBTableHonorInfo,
                    DBTableKingBuffInfo>();
}

std::string_view LocalDatabase::EmptyImage() {
    return EmptySaveImage();
}

fen::SqliteDatabase* LocalDatabase::Current() {
    return Slot().get();
}

bool LocalDatabase::Close() {
    auto& slot = Slot();
    if (!slot) {
        return true;
    }
    const bool whole = slot->Close();
    slot.reset();
    ++g_generation;
    return whole;
}

std::uint64_t LocalDatabase::Generation() {
    return g_generation;
}
