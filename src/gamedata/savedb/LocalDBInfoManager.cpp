/*
 * Opens and loads the save database and keeps memory and file in step for changes that span
 * several tables. LoadLocalDB opens the file and calls LoadLocalDBInfo, which fills the table
 * managers inside one transaction. After that, Update flushes the player and honor rows whenever
 * their m_bUpdateDB flag is set. The larger changes (ReinCarnate, BuyMap, ApplyCloudRestore) build
 * new rows as copies, write them in one transaction and touch memory only after the commit, so a
 * failed write leaves both sides as they were. TakeMemory and RestoreMemory serve an action that
 * spans several such steps, with WriteChangedRows before its commit and MarkRowsWritten after it.
 */
#include "gamedata/savedb/LocalDBInfoManager.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "gamedata/GameUtil.h"
#include "platform/runtime/Guid.h"

#include "gamedata/savedb/BuffRevision.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDBStagePageRewardInfo.h"
#include "gamedata/savedb/LocalDBUserMapManager.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/savedb/SaveHealth.h"

namespace {

// What the player can do about a save that cannot be used, by what its failure means for the file.
std::string SaveAdvice(fen::StorageFault fault) {
    switch (fault) {
        case fen::StorageFault::Damaged:
            return "move it away to start a new save, or put back a copy of it";
        case fen::StorageFault::DiskFull:
            return "free some disk space and start the game again";
        case fen::StorageFault::NoAccess:
            return "make the file and its folder writable and start the game again";
        case fen::StorageFault::Busy:
            return "close the other program that uses it and start the game again";
        case fen::StorageFault::Other:
            break;
    }
    // Failures that are not SQLite errors end here too, because their fault keeps its starting
    // value, Other.
    return "check the disk and start the game again";
}

}  // namespace

// Failures inside the load arrive as exceptions and leave as false, with the text in
// m_strLastError and the kind in m_lastFault. Both are reset first, so an earlier failure cannot
// show through after a good load.
bool LocalDBInfoManager::LoadLocalDBInfo() {
    m_strLastError.clear();
    m_lastFault = fen::StorageFault::Other;
    fen::SqliteDatabase* db = LocalDatabase::Current();
    // Commits are synced again on every way out of the load.
    struct SyncAgain {
        // Stays null until the sync has really been turned off, so a load that fails earlier, or
        // runs inside an outer transaction, leaves the setting alone.
        fen::SqliteDatabase* db = nullptr;
        ~SyncAgain() {
            // This object is declared before the try block, so it is destroyed after the
            // transaction inside it has ended. If an outer transaction is still open, the setting
            // is not touched.
            if (db != nullptr && !db->IsInTransaction()) {
                try {
                    // An exception that leaves a destructor ends the program, so it has to be
                    // caught here.
                    db->SetCommitsSynced(true);
                } catch (const fen::SqliteError&) {
                    // Only on a failed load, which ends the session.
                }
            }
        }
    } syncAgain;
    try {
        if (db == nullptr) {
            throw std::runtime_error("the save database is not open");
        }
        // Damage SQLite does not meet on open, found before anything is read or written.
        if (const std::string finding = LocalDatabase::QuickCheck(); !finding.empty()) {
            // Thrown as a SqliteError so that the catch below records its fault; a plain exception
            // would leave Other and give the player the general advice.
            throw fen::SqliteError::Damaged("database disk image is malformed (" + finding + ")");
        }
        // The load's commit holds nothing the player made: a first start's first rows, a later start's header
        // probe, and at most missing columns or rows put back. A power loss that takes it loses nothing the next
        // start does not write again (the copied empty save is already on disk, and SQLite drops a log cut short
        // whole). So it skips the sync; the next synced commit, or the close's checkpoint, makes it durable too.
        if (!db->IsInTransaction()) {
            db->SetCommitsSynced(false);
            syncAgain.db = db;
        }
        // One transaction for the whole load.
        fen::SqliteTransaction transaction(*db);
        // The nine tables checked, or made by one script, before any manager reads: each manager's own CreateTable
        // then finds its table complete. A new save copied from the empty image already has them all.
        LocalDatabase::CreateTables(*db);
        auto& player = LocalDBPlayerInfo::Instance();
        player.LoadPlayerInfo();
        LocalDBSoldierManager::Instance().LoadDBTable();
        LocalDBHeroManager::Instance().LoadDBTable();
        LocalDBStageInfo::Instance().LoadDBTable();
        LocalDBStagePageRewardInfo::Instance().LoadDBTable();
        LocalDBRelicManager::Instance().LoadDBTable();
        LocalDBUserMapManager::Instance().LoadDBTable();
        LocalDBHonorInfo::Instance().LoadHonorInfo();
        LocalDBKingBuffManager::Instance().LoadDBTable();
        // A save that takes no write would lose every later change: a write that always reaches the file makes a
        // read-only file or folder, or a full disk, fail here, before the game starts.
        db->WriteHeader();
        transaction.Commit();
        if (syncAgain.db != nullptr) {
            // Cleared first so that the destructor does not repeat the call. Made here, a failure
            // to turn the sync back on reaches the catch blocks and fails the load, while the
            // destructor would swallow it.
            syncAgain.db = nullptr;
            db->SetCommitsSynced(true);
        }
        return true;
    } catch (const fen::SqliteError& error) {
        // Only this branch sets a fault; any other exception leaves the Other from the start of
        // the load.
        m_lastFault = error.Fault();
        m_strLastError = error.what();
    } catch (const std::exception& error) {
        m_strLastError = error.what();
    }
    fen::Log::Error("ERROR, LocalDBInfoManager, LoadLocalDBInfo() : " + m_strLastError);
    return false;
}

// A failed Open arrives as an exception and a failed load as false; both end up in reason and
// fault, so closing, cleaning up and wording the message happen in one place below.
bool LocalDBInfoManager::LoadLocalDB(const std::filesystem::path& folder, fen::SqliteDatabase::Access access) {
    const std::filesystem::path file = folder / LocalDatabase::kFileName;
    // The file and the companions SQLite makes beside it; only those this call made are removed on refusal.
    LocalDatabase::Present there{};
    there.fill(true);  // until the open says, nothing counts as made by it
    std::string reason;
    fen::StorageFault fault = fen::StorageFault::Other;
    try {
        LocalDatabase::Open(folder, LocalDatabase::kFileName, access, &there);
        if (LoadLocalDBInfo()) {
            return true;
        }
        reason = m_strLastError;
        fault = m_lastFault;
    } catch (const fen::SqliteError& error) {
        reason = error.what();
        fault = error.Fault();
    } catch (const std::exception& error) {
        reason = error.what();
    }
    // Closed before the removal below, since Windows does not delete a file that is still held
    // open in the usual way.
    LocalDatabase::Close();
    // Entry 0 stands for the save file itself, the later entries for its companions.
    const bool existed = there[0];
    // Nothing was committed, so what this start made holds nothing: a file that was there before is never touched.
    std::error_code ec;
    for (std::size_t i = 0; i < there.size(); ++i) {
        if (!there[i]) {
            // With the error_code a failed removal does not throw, so the message about the real
            // failure still gets built.
            std::filesystem::remove(file.string() + std::string(LocalDatabase::kCompanions[i]), ec);
        }
    }
    // SQLite's open failure already ends with the file's name.
    const std::string tail = ": " + file.string();
    // For a reason such as "unable to open database file: /s/a.db" the tail ": /s/a.db" is cut
    // off, so the message below names the path once instead of twice.
    if (reason.ends_with(tail)) {
        reason.resize(reason.size() - tail.size());
    }
    m_strLastError = "the save " + file.string() + " cannot be used: " + reason + "; " +
                     (existed ? "the file was left unchanged" : "no save file was made") + "; " + SaveAdvice(fault);
    m_lastFault = fault;
    return false;
}

namespace {

// Copies the row values, not the pointers, so later changes to the live rows do not reach the
// copy.
template <class Key, class Row>
std::vector<std::pair<Key, Row>> CopyRows(const fen::OrderedDictionary<Key, std::unique_ptr<Row>>& dictionary) {
    std::vector<std::pair<Key, Row>> rows;
    rows.reserve(dictionary.Count());
    for (const auto& [key, row] : dictionary) {
        rows.emplace_back(key, *row);
    }
    return rows;
}

// In place, so a pointer to a row held before and after stays good.
template <class Key, class Row>
void PutRowsBack(fen::OrderedDictionary<Key, std::unique_ptr<Row>>& dictionary,
                 const std::vector<std::pair<Key, Row>>& rows) {
    // With keys 1, 2 and 3 held and 1, 3 and 4 in the copy, this loop drops 2; the next one
    // overwrites 1 and 3 in place and adds 4.
    for (const Key& key : dictionary.Keys()) {
        if (std::none_of(rows.begin(), rows.end(), [&](const auto& entry) { return entry.first == key; })) {
            dictionary.Remove(key);
        }
    }
    for (const auto& [key, row] : rows) {
        if (auto* held = dictionary.Find(key)) {
            **held = row;
        } else {
            // A row removed in the meantime comes back as a new object, so a pointer to the old
            // one does not become valid again.
            dictionary.Add(key, std::make_unique<Row>(row));
        }
    }
}

template <class Row>
void PutRowBack(std::unique_ptr<Row>& held, const std::optional<Row>& row) {
    // An empty optional means there was no row when the copy was taken, so a row created since is
    // dropped.
    if (!row) {
        held.reset();
    } else if (held) {
        *held = *row;
    } else {
        held = std::make_unique<Row>(*row);
    }
}

}  // namespace

// Both checks are needed: LoadPlayerInfo binds the database before it reads the row, so a load
// that fails in between leaves a bound manager without a row.
bool LocalDBInfoManager::IsLoaded() {
    const auto& player = LocalDBPlayerInfo::Instance();
    return player.DB_PLAYER_INFO() != nullptr && player.IsBound();
}

// The dirty flags are copied with the rows. A change that was waiting for the flush before the
// action is therefore still waiting after RestoreMemory, and is not lost when the action is given
// up.
std::shared_ptr<const LocalDBInfoManager::Memory> LocalDBInfoManager::TakeMemory() {
    auto memory = std::make_shared<Memory>();
    const auto& player = LocalDBPlayerInfo::Instance();
    if (player.DB_PLAYER_INFO() != nullptr) {
        memory->player = *player.DB_PLAYER_INFO();
    }
    memory->playerDirty = player.m_bUpdateDB;
    const auto& honor = LocalDBHonorInfo::Instance();
    if (honor.DB_HONOR_INFO() != nullptr) {
        memory->honor = *honor.DB_HONOR_INFO();
    }
    memory->honorDirty = honor.m_bUpdateDB;
    memory->soldiers = CopyRows(LocalDBSoldierManager::Instance().m_SoldierInfoDic);
    memory->heroes = CopyRows(LocalDBHeroManager::Instance().m_MilitaryInfoDic);
    memory->stages = CopyRows(LocalDBStageInfo::Instance().m_StageClearInfoDic);
    memory->pages = CopyRows(LocalDBStagePageRewardInfo::Instance().m_StagePageRewardInfoDic);
    memory->relics = CopyRows(LocalDBRelicManager::Instance().m_RelicInfoDic);
    memory->maps = CopyRows(LocalDBUserMapManager::Instance().m_UserOwnMapInfoDic);
    memory->kingBuffs = CopyRows(LocalDBKingBuffManager::Instance().m_KingBuffDic);
    return memory;
}

// Changes memory only and writes nothing to the database; the stored rows have to be taken back by
// the rollback of the action's transaction.
void LocalDBInfoManager::RestoreMemory(const Memory& memory) {
    auto& player = LocalDBPlayerInfo::Instance();
    PutRowBack(player.m_DBTablePlayerInfo, memory.player);
    player.m_bUpdateDB = memory.playerDirty;
    auto& honor = LocalDBHonorInfo::Instance();
    PutRowBack(honor.m_DBTableHonorInfo, memory.honor);
    honor.m_bUpdateDB = memory.honorDirty;
    auto& soldiers = LocalDBSoldierManager::Instance();
    PutRowsBack(soldiers.m_SoldierInfoDic, memory.soldiers);
    // The index is not part of the copy, so it is rebuilt, and only after the soldier rows are
    // back.
    soldiers.IndexByMilitary();
    PutRowsBack(LocalDBHeroManager::Instance().m_MilitaryInfoDic, memory.heroes);
    PutRowsBack(LocalDBStageInfo::Instance().m_StageClearInfoDic, memory.stages);
    PutRowsBack(LocalDBStagePageRewardInfo::Instance().m_StagePageRewardInfoDic, memory.pages);
    PutRowsBack(LocalDBRelicManager::Instance().m_RelicInfoDic, memory.relics);
    PutRowsBack(LocalDBUserMapManager::Instance().m_UserOwnMapInfoDic, memory.maps);
    PutRowsBack(LocalDBKingBuffManager::Instance().m_KingBuffDic, memory.kingBuffs);
    // The king buff rows were changed directly here, past the manager methods that note a change
    // themselves.
    BuffRevision::Note();
}

// Calls WriteRow and not UpdateTable, because the player's UpdateTable catches its exceptions, and
// here a failure has to reach the caller so that the whole action is given up. The flags stay set,
// since the open transaction may still be rolled back; MarkRowsWritten clears them.
void LocalDBInfoManager::WriteChangedRows() {
    auto& player = LocalDBPlayerInfo::Instance();
    if (player.m_bUpdateDB && player.DB_PLAYER_INFO() != nullptr) {
        player.WriteRow(*player.DB_PLAYER_INFO());
    }
    auto& honor = LocalDBHonorInfo::Instance();
    if (honor.m_bUpdateDB && honor.DB_HONOR_INFO() != nullptr) {
        honor.WriteRow(*honor.DB_HONOR_INFO());
    }
}

// To be called only after the commit; clearing the flags earlier would lose the pending changes if
// the transaction were rolled back. Resetting m_bFailureLogged lets the next failure be logged
// again.
void LocalDBInfoManager::MarkRowsWritten() {
    auto& player = LocalDBPlayerInfo::Instance();
    player.m_bUpdateDB = false;
    player.m_bFailureLogged = false;
    auto& honor = LocalDBHonorInfo::Instance();
    honor.m_bUpdateDB = false;
    honor.m_bFailureLogged = false;
}

// Returning early leaves the flags set, so nothing is lost: the rows wait for WriteChangedRows or
// for a later frame.
void LocalDBInfoManager::Update() {
    // An action writes its rows itself; a damaged save takes nothing.
    if (SaveAction::IsOpen() || !SaveHealth::Instance().WritesAllowed()) {
        return;
    }
    auto& player = LocalDBPlayerInfo::Instance();
    // The player's UpdateTable reports a failure as false instead of throwing, so the honor row
    // still gets its turn in the same frame.
    if (player.m_bUpdateDB && player.UpdateTable()) {
        player.m_bUpdateDB = false;
    }
    auto& honor = LocalDBHonorInfo::Instance();
    if (honor.m_bUpdateDB && honor.UpdateTable()) {
        honor.m_bUpdateDB = false;
    }
}

bool LocalDBInfoManager::OnReinCarnation() {
    return ReinCarnate(true);
}

bool LocalDBInfoManager::OnReinCarnation(std::int64_t i64PlusGem) {
    return ReinCarnate(true, i64PlusGem);
}

bool LocalDBInfoManager::OnReinCarnation_HIGH_CLASS() {
    return ReinCarnate(false);
}

bool LocalDBInfoManager::OnReinCarnation_HIGH_CLASS(std::int64_t i64PlusGem,
                                                    const std::vector<std::int32_t>& reclearStages) {
    return ReinCarnate(false, i64PlusGem, reclearStages);
}

// Serves all four public resets. bNormal decides whether the soldiers are deleted and the heroes
// reset as well; the high-class reset leaves both alone. The new rows are worked out first, then
// written, and the same rows are then put into memory.
bool LocalDBInfoManager::ReinCarnate(bool bNormal, std::int64_t i64PlusGem,
                                     const std::vector<std::int32_t>& reclearStages) {
    auto& player = LocalDBPlayerInfo::Instance();
    auto& stages = LocalDBStageInfo::Instance();
    auto& soldiers = LocalDBSoldierManager::Instance();
    auto& heroes = LocalDBHeroManager::Instance();
    const char* what = bNormal ? "OnReinCarnation()" : "OnReinCarnation_HIGH_CLASS()";
    // The binding is checked as well as the row, because the transaction below is opened on the
    // player's database.
    if (player.DB_PLAYER_INFO() == nullptr || !player.IsBound()) {
        fen::Log::Error(std::string("ERROR, LocalDBInfoManager, ") + what + " : the save database is not loaded");
        return false;
    }

    // Everything is written in one transaction first; memory follows only once it is committed.
    DBTablePlayerInfo playerRow = *player.DB_PLAYER_INFO();
    playerRow.USER_GOLD = 0;
    playerRow.LAST_CLEAR_STAGE = 0;
    // The sum stops at the limits of the 64-bit range instead of wrapping, and never ends below 0:
    // 50 gems with -80 give 0.
    playerRow.USER_GEM = std::max<std::int64_t>(0, AddSaturated(playerRow.USER_GEM, i64PlusGem));
    std::vector<DBTableStageInfo> reclearRows;
    for (std::int32_t stage : reclearStages) {
        reclearRows.push_back(DBTableStageInfo{stage, 3});
        // LAST_CLEAR_STAGE was set to 0 above, so it ends at the highest stage given: 5, 12, 8
        // give 12. MAXIMUM_CLEAR_STAGE only grows: 10 becomes 12, while 20 stays 20.
        playerRow.LAST_CLEAR_STAGE = std::max(playerRow.LAST_CLEAR_STAGE, stage);
        playerRow.MAXIMUM_CLEAR_STAGE = std::max(playerRow.MAXIMUM_CLEAR_STAGE, stage);
    }
    std::vector<DBTableHeroInfo> heroRows;
    if (bNormal) {
        // The reset hero rows are only prepared here; ApplyRows puts them into memory after the
        // commit.
        heroRows = heroes.ReinCarnatedRows();
    }
    // Asked before the transaction begins, so a refusal leaves nothing to roll back and memory is
    // still untouched.
    if (!LocalDBBase::MayWrite(std::string("ERROR, LocalDBInfoManager, ") + what + " : ")) {
        return false;
    }
    try {
        // Opened through the player manager, it also covers the stage, soldier and hero writes,
        // which go to the same save.
        fen::SqliteTransaction transaction(player.Db());
        player.WriteRow(playerRow);
        stages.DeleteAllRows<DBTableStageInfo>();
        for (const DBTableStageInfo& row : reclearRows) {
            // The table was emptied just before, so a plain insert is enough, without trying an
            // update first.
            stages.Db().Insert(row);
        }
        if (bNormal) {
            soldiers.DeleteAllRows<DBTableSoldierInfo>();
            for (const DBTableHeroInfo& row : heroRows) {
                heroes.WriteRow(row);
            }
        }
        transaction.Commit();
    } catch (const std::exception& error) {
        fen::Log::Error(std::string("ERROR, LocalDBInfoManager, ") + what + " : " + error.what());
        SaveHealth::Instance().OnWriteFailed(what, error);
        return false;
    }

    // The whole player row went out with the reset, pending changes included.
    *player.DB_PLAYER_INFO() = playerRow;
    player.m_bUpdateDB = false;
    player.m_bFailureLogged = false;
    // Nothing from here on writes to the database. The stage rows come from the same list that was
    // stored, so memory and file hold the same stages.
    stages.m_StageClearInfoDic.Clear();
    for (const DBTableStageInfo& row : reclearRows) {
        stages.m_StageClearInfoDic.Add(row.CLEAR_STAGE_ID, std::make_unique<DBTableStageInfo>(row));
    }
    if (bNormal) {
        soldiers.ClearRows();
        heroes.ApplyRows(heroRows);
    }
    return true;
}

bool LocalDBInfoManager::BuyMap(std::int32_t iMapIdx, std::int64_t i64PriceGem) {
    auto& player = LocalDBPlayerInfo::Instance();
    auto& maps = LocalDBUserMapManager::Instance();
    const DBTablePlayerInfo* current = player.DB_PLAYER_INFO();
    // A negative price is refused because subtracting it would add gems. Having exactly the price
    // is enough: 100 gems buy a map for 100 and leave 0.
    if (current == nullptr || !player.IsBound() || maps.IsOwnMap(iMapIdx) || i64PriceGem < 0 ||
        current->USER_GEM < i64PriceGem) {
        return false;
    }
    DBTablePlayerInfo playerRow = *current;
    // Needs no saturation: the price was checked to lie between 0 and the gems held, so the result
    // does too.
    playerRow.USER_GEM -= i64PriceGem;
    const DBTableUserMapInfo mapRow{iMapIdx};
    if (!LocalDBBase::MayWrite("ERROR, LocalDBInfoManager, BuyMap() : ")) {
        return false;
    }
    try {
        fen::SqliteTransaction transaction(player.Db());
        player.WriteRow(playerRow);
        // Inserted without trying an update, since IsOwnMap has already ruled out a row for this
        // map.
        maps.Db().Insert(mapRow);
        transaction.Commit();
    } catch (const std::exception& error) {
        fen::Log::Error(std::string("ERROR, LocalDBInfoManager, BuyMap() : ") + error.what());
        SaveHealth::Instance().OnWriteFailed("BuyMap()", error);
        return false;
    }
    // The whole player row went out with the price, pending changes included.
    *player.DB_PLAYER_INFO() = playerRow;
    player.m_bUpdateDB = false;
    player.m_bFailureLogged = false;
    maps.m_UserOwnMapInfoDic.Add(iMapIdx, std::make_unique<DBTableUserMapInfo>(mapRow));
    return true;
}

// Prepares every new row before the first write, as ReinCarnate does. Both single rows have to be
// loaded, because they are changed from their present values, while the four lists replace their
// tables whole.
bool LocalDBInfoManager::ApplyCloudRestore(const CloudRestore& restore) {
    auto& player = LocalDBPlayerInfo::Instance();
    auto& honor = LocalDBHonorInfo::Instance();
    auto& heroes = LocalDBHeroManager::Instance();
    auto& relics = LocalDBRelicManager::Instance();
    auto& kingBuffs = LocalDBKingBuffManager::Instance();
    auto& maps = LocalDBUserMapManager::Instance();
    if (player.DB_PLAYER_INFO() == nullptr || honor.DB_HONOR_INFO() == nullptr || !player.IsBound()) {
        fen::Log::Error("ERROR, LocalDBInfoManager, ApplyCloudRestore() : the save database is not loaded");
        return false;
    }

    DBTablePlayerInfo playerRow = *player.DB_PLAYER_INFO();
    // A value the backup lacks leaves the present one as it is; a negative one counts as 0.
    if (restore.gem) {
        playerRow.USER_GEM = std::max<std::int64_t>(0, *restore.gem);
    }
    if (restore.gold) {
        playerRow.USER_GOLD = std::max<std::int64_t>(0, *restore.gold);
    }
    // Checked against the backup's list and not the maps in memory, because that list becomes the
    // owned maps. With map 4 in use and maps 1 and 3 restored, the player moves to map 1; an empty
    // list does the same.
    if (std::find(restore.maps.begin(), restore.maps.end(), playerRow.USER_MAP_IDX) == restore.maps.end()) {
        playerRow.USER_MAP_IDX = 1;
    }
    DBTableHonorInfo honorRow = *honor.DB_HONOR_INFO();
    bool honorEarned = false;
    if (restore.honor) {
        const std::int64_t saved = std::max<std::int64_t>(0, *restore.honor);
        // A saved honor of 40 over a total of 100 gives USER_HONOR 40 and USER_ACCUM_HONOR 140. A
        // saved 0 sets the honor to 0, leaves the total alone and reports nothing.
        honorRow.USER_HONOR = saved;
        if (saved >= 1) {
            // A damaged backup may hold any number; the total stops at the largest one.
            honorRow.USER_ACCUM_HONOR = AddSaturated(honorRow.USER_ACCUM_HONOR, saved);
            honorEarned = true;
        }
    }
    std::vector<DBTableHeroInfo> heroRows;
    // These rows go in first so that the loop below can find them by kind. A kind without a
    // present row is skipped.
    for (std::int64_t kind : restore.keptHeroes) {
        if (const DBTableHeroInfo* held = heroes.GetHeroInfo(kind)) {
            heroRows.push_back(*held);
        }
    }
    for (const auto& [kind, level] : restore.heroes) {
        // A copy: clang 14 cannot capture a structured binding.
        auto kept = std::find_if(heroRows.begin(), heroRows.end(),
                                 [heroKind = kind](const auto& r) { return r.HERO_KIND == heroKind; });
        // Holds one row per kind, which is also the key in memory. With kind 7 kept and the backup
        // giving 7 at level 20 and 9 at level 5, the row of 7 keeps its id and gets level 20, and
        // 9 gets a new row. A kind listed twice takes the later level.
        if (kept != heroRows.end()) {
            kept->HERO_LEVEL = level;
            continue;
        }
        DBTableHeroInfo row;
        row.HERO_UNIQUE_ID = fen::NewGuidText();
        row.MILITARY_ID = kind;
        row.HERO_KIND = kind;
        row.HERO_LEVEL = level;
        row.HERO_UI_POS_IDX = -1;
        row.IS_EMPLOYED = true;
        heroRows.push_back(row);
    }

    if (!LocalDBBase::MayWrite("ERROR, LocalDBInfoManager, ApplyCloudRestore() : ")) {
        return false;
    }
    try {
        fen::SqliteTransaction transaction(player.Db());
        player.WriteRow(playerRow);
        // Update gives the number of rows it changed; 0 means the honor row is not stored yet, so
        // it is inserted.
        if (player.Db().Update(honorRow) == 0) {
            player.Db().Insert(honorRow);
        }
        // Each of the four tables is emptied and filled again, so rows the backup lacks are gone
        // and an empty list leaves an empty table.
        relics.DeleteAllRows<DBTableRelicInfo>();
        for (const DBTableRelicInfo& row : restore.relics) {
            player.Db().Insert(row);
        }
        // The kept heroes survive this delete because heroRows already holds copies of them.
        heroes.DeleteAllRows<DBTableHeroInfo>();
        for (const DBTableHeroInfo& row : heroRows) {
            player.Db().Insert(row);
        }
        kingBuffs.DeleteAllRows<DBTableKingBuffInfo>();
        for (const DBTableKingBuffInfo& row : restore.kingBuffs) {
            player.Db().Insert(row);
        }
        maps.DeleteAllRows<DBTableUserMapInfo>();
        for (std::int32_t map : restore.maps) {
            DBTableUserMapInfo row;
            row.OWN_MAP_ID = map;
            player.Db().Insert(row);
        }
        transaction.Commit();
    } catch (const std::exception& error) {
        fen::Log::Error(std::string("ERROR, LocalDBInfoManager, ApplyCloudRestore() : ") + error.what());
        SaveHealth::Instance().OnWriteFailed("ApplyCloudRestore()", error);
        return false;
    }

    *player.DB_PLAYER_INFO() = playerRow;
    // playerRow began as a copy of the row in memory, so changes still waiting for the flush were
    // stored with it.
    player.m_bUpdateDB = false;
    player.m_bFailureLogged = false;
    *honor.DB_HONOR_INFO() = honorRow;
    honor.m_bUpdateDB = false;
    honor.m_bFailureLogged = false;
    // Clearing destroys the row objects, so pointers to relic, hero, king buff or map rows taken
    // before the restore are no longer valid. RestoreMemory, by contrast, keeps the objects it
    // can.
    relics.m_RelicInfoDic.Clear();
    for (const DBTableRelicInfo& row : restore.relics) {
        relics.m_RelicInfoDic.Add(row.RELIC_ID, std::make_unique<DBTableRelicInfo>(row));
    }
    heroes.m_MilitaryInfoDic.Clear();
    for (const DBTableHeroInfo& row : heroRows) {
        heroes.m_MilitaryInfoDic.Add(row.HERO_KIND, std::make_unique<DBTableHeroInfo>(row));
    }
    kingBuffs.m_KingBuffDic.Clear();
    for (const DBTableKingBuffInfo& row : restore.kingBuffs) {
        kingBuffs.m_KingBuffDic.Add(row.BUFF_ID, std::make_unique<DBTableKingBuffInfo>(row));
    }
    maps.m_UserOwnMapInfoDic.Clear();
    for (std::int32_t map : restore.maps) {
        auto row = std::make_unique<DBTableUserMapInfo>();
        row->OWN_MAP_ID = map;
        maps.m_UserOwnMapInfoDic.Add(map, std::move(row));
    }
    BuffRevision::Note();
    // Reported only once the honor is stored and in memory, so a failed restore reports nothing.
    if (honorEarned) {
        GameUtil::ReportScore();
    }
    return true;
}

// The next LoadLocalDBInfo makes the tables again through CreateTables before any manager reads.
void LocalDBInfoManager::DropTable() {
    LocalDBPlayerInfo::Instance().DropTableOf<DBTablePlayerInfo>();
    LocalDBSoldierManager::Instance().DropTable();
    LocalDBHeroManager::Instance().DropTable();
    LocalDBStageInfo::Instance().DropTable();
    LocalDBStagePageRewardInfo::Instance().DropTable();
    LocalDBRelicManager::Instance().DropTable();
    LocalDBUserMapManager::Instance().DropTable();
    LocalDBHonorInfo::Instance().DropTableOf<DBTableHonorInfo>();
    LocalDBKingBuffManager::Instance().DropTable();
}
