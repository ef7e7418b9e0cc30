#pragma once
// The one player row: changed in memory, written by the per-frame flush.

#include <cstdint>
#include <memory>

#include "framework/Singleton.h"
#include "gamedata/savedb/LocalDBBase.h"

class LocalDBInfoManager;

class LocalDBPlayerInfo : public Singleton<LocalDBPlayerInfo>, private LocalDBBase {
    friend class Singleton<LocalDBPlayerInfo>;
    friend class LocalDBInfoManager;
    LocalDBPlayerInfo() = default;

  public:
    // The in-memory player row; null until the save is loaded.
    DBTablePlayerInfo* DB_PLAYER_INFO() const { return m_DBTablePlayerInfo.get(); }

    // Binds the save database, creates or completes the table, inserts the first row when missing, reads it.
    // Throws when the database fails.
    void LoadPlayerInfo();

    // Adds the signed amount; the result never goes below 0.
    void UpdateGem(std::int64_t i64PlusGem);
    void UpdateGold(std::int64_t i64PlusGold);
    // Raises the last cleared stage (and the best one) to the stage; nothing when it is already there.
    void UpdateClearStage(std::int32_t iClearStage);
    // The three treasure-storage changes write the whole row at once: memory changes only once it is stored, and a
    // failed write (logged once until a write succeeds) changes nothing.
    // Buys the next level when the table has it and the gems suffice; whether the level rose.
    bool OnTreasureStorage_LevelUP();
    // Adds gems to the treasure storage (no lower bound); whether they were stored.
    bool OnTreasureStorage_AccumGemUpdate(std::int64_t i64PlusAccumGem);
    // Moves the stored gems to the player; the amount moved, 0 (and no change) when none are stored.
    std::int64_t OnTreasureStorage_AcquireAccumGem();
    // Stores the accumulated treasure time and writes the whole row at once, pending changes included; whether the
    // write succeeded. A failed write leaves the row marked for the next flush. With the stored time unchanged and
    // nothing pending, nothing is written.
    bool OnTreasureStorage_SaveAccumTime(std::int64_t i64AccumTime);
    void UpdateUserMapIdx(std::int32_t iUserMapIdx);
    void SetTutorialShow(bool bShow);
    void SetAdvertisePlay(bool bPlay);
    // Gold and the last cleared stage back to 0.
    void OnReinCarnation();
    // Writes the row now; a failure is logged (once until a write succeeds) and gives false.
    bool UpdateTable();

    // The row has changes that are not written yet.
    bool IsDirty() const { return m_bUpdateDB; }

  private:
    void InsertFirstData();
    void LoadTable();
    DBTablePlayerInfo NewRow() const;
    // Updates the stored row, or inserts it again when the database lost it; throws on failure.
    void WriteRow(const DBTablePlayerInfo& row);
    void MarkDirty() { m_bUpdateDB = true; }
    // Writes the row in a transaction of its own; a failure is logged once until a write succeeds.
    bool WriteThrough(const DBTablePlayerInfo& row);
    // Writes the changed copy of the row and, once stored, makes it the row in memory (pending changes went
    // with it); false and nothing changed when the write fails.
    bool Commit(const DBTablePlayerInfo& next);

    std::int32_t iUserPrimaryKey = 1;
    std::unique_ptr<DBTablePlayerInfo> m_DBTablePlayerInfo;
    bool m_bUpdateDB = false;
    bool m_bFailureLogged = false;
};
