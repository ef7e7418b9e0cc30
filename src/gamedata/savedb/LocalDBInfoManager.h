#pragma once
// The whole save database: loads the nine tables in order, flushes the player and honor rows once per frame and
// performs the two reincarnation resets.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/savedb/DBTables.h"
#include "platform/storage/SqliteDatabase.h"
#include "platform/storage/SqliteError.h"

#include "framework/Singleton.h"

// The part of the progress a cloud backup restores, already checked against the tables.
struct CloudRestore {
    std::optional<std::int64_t> gem;
    std::optional<std::int64_t> gold;
    std::optional<std::int64_t> honor;
    std::vector<DBTableRelicInfo> relics;
    // Kinds with their levels; a kind that has a row keeps it (with the new level), others get a new row.
    std::vector<std::pair<std::int64_t, std::int32_t>> heroes;
    // Kinds whose present rows stay although the backup lacks them (the king).
    std::vector<std::int64_t> keptHeroes;
    std::vector<DBTableKingBuffInfo> kingBuffs;
    std::vector<std::int32_t> maps;
};

class LocalDBInfoManager : public Singleton<LocalDBInfoManager> {
    friend class Singleton<LocalDBInfoManager>;
    LocalDBInfoManager() = default;

  public:
    // Loads every table (player, soldier, hero, stage, page reward, relic, map, honor, king buff) from the open
    // save database. False when one fails; the error is logged and kept in LastError().
    bool LoadLocalDBInfo();
    // Opens the save in the folder and loads it: one that cannot be read or written is refused, closed again and
    // left as it was (a file this call made is removed). False with a message in LastError() that names the file,
    // gives SQLite's reason, what was kept and what the player can do.
    bool LoadLocalDB(const std::filesystem::path& folder,
                     fen::SqliteDatabase::Access access = fen::SqliteDatabase::Access::ReadWrite);
    // Writes the player row, then the honor row, when changed; a failed write keeps its row marked for the next
    // frame.
    void Update();
    // The normal reset: gold and the last cleared stage 0, no stage cleared, no soldier, every hero unemployed,
    // unplaced and not exploring; one transaction. False (logged, nothing changed) when it fails.
    bool OnReinCarnation();
    // The same, granting the gems in the same transaction, so a failed reset grants nothing.
    bool OnReinCarnation(std::int64_t i64PlusGem);
    // The high-class reset: gold and the last cleared stage 0, no stage cleared; one transaction. False (logged,
    // nothing changed) when it fails.
    bool OnReinCarnation_HIGH_CLASS();
    // The same, granting the gems and re-clearing the stages (three stars each, the last cleared stage raised to
    // them) in the same transaction, so the save holds all of the grant or none of it.
    bool OnReinCarnation_HIGH_CLASS(std::int64_t i64PlusGem, const std::vector<std::int32_t>& reclearStages);
    // Owns the map and takes its price from the player's gems in one transaction, so a failure or a kill leaves the
    // save with both or neither. False (logged when a write fails, nothing changed) when the save is not loaded, the
    // map is owned already or the gems are short.
    bool BuyMap(std::int32_t iMapIdx, std::int64_t i64PriceGem);
    // Replaces gems, gold, honor, relics, heroes, king buffs and owned maps with the backup's in one transaction;
    // memory follows only once it is committed. A restored honor above 0 is also earned (accumulated and
    // reported). The map in use moves to map 1 when it is no longer owned. False (logged, nothing changed) when
    // it fails.
    bool ApplyCloudRestore(const CloudRestore& restore);
    // Drops the nine tables; memory is left as it is.
    void DropTable();

    // Whether the player row is loaded from a bound save (what an action needs to write anything).
    static bool IsLoaded();
    // Every manager's rows as memory holds them now, for an action that does not commit to put back.
    struct Memory {
        std::optional<DBTablePlayerInfo> player;
        bool playerDirty = false;
        std::optional<DBTableHonorInfo> honor;
        bool honorDirty = false;
        std::vector<std::pair<std::string, DBTableSoldierInfo>> soldiers;
        std::vector<std::pair<std::int64_t, DBTableHeroInfo>> heroes;
        std::vector<std::pair<std::int32_t, DBTableStageInfo>> stages;
        std::vector<std::pair<std::int32_t, DBTableStagePageRewardInfo>> pages;
        std::vector<std::pair<std::int32_t, DBTableRelicInfo>> relics;
        std::vector<std::pair<std::int32_t, DBTableUserMapInfo>> maps;
        std::vector<std::pair<std::int32_t, DBTableKingBuffInfo>> kingBuffs;

        friend bool operator==(const Memory&, const Memory&) = default;
    };
    static std::shared_ptr<const Memory> TakeMemory();
    // Puts the rows back: rows held then get their values again (in place), rows added since go, rows removed since
    // come back.
    static void RestoreMemory(const Memory& memory);
    // Writes the player and honor rows that wait for the flush, in the open transaction; throws on failure.
    static void WriteChangedRows();
    // The rows WriteChangedRows wrote are stored: nothing waits for the flush.
    static void MarkRowsWritten();

    // Why the last load failed; empty when it did not.
    const std::string& LastError() const { return m_strLastError; }

  private:
    bool ReinCarnate(bool bNormal, std::int64_t i64PlusGem = 0, const std::vector<std::int32_t>& reclearStages = {});

    std::string m_strLastError;
    fen::StorageFault m_lastFault = fen::StorageFault::Other;
};
