#pragma once
// The one honor row: changed in memory, written by the per-frame flush.

#include <cstdint>
#include <memory>

#include "framework/Singleton.h"
#include "gamedata/savedb/LocalDBBase.h"

class LocalDBInfoManager;

class LocalDBHonorInfo : public Singleton<LocalDBHonorInfo>, private LocalDBBase {
    friend class Singleton<LocalDBHonorInfo>;
    friend class LocalDBInfoManager;
    LocalDBHonorInfo() = default;

  public:
    // The in-memory honor row; null until the save is loaded.
    DBTableHonorInfo* DB_HONOR_INFO() const { return m_DBTableHonorInfo.get(); }

    // Binds the save database, creates or completes the table, inserts the first row when missing, reads it.
    // Throws when the database fails.
    void LoadHonorInfo();

    // Adds the signed amount (never below 0); a gain also adds to the accumulated honor and reports it.
    void UpdateHonor(std::int64_t i64PlusHonor);
    // Writes the row now; a failure is logged (once until a write succeeds) and gives false.
    bool UpdateTable();

    // The row has changes that are not written yet.
    bool IsDirty() const { return m_bUpdateDB; }

  private:
    void InsertFirstData();
    void LoadTable();
    // Updates the stored row, or inserts it again when the database lost it; throws on failure.
    void WriteRow(const DBTableHonorInfo& row);

    std::int32_t iUserPrimaryKey = 1;
    std::unique_ptr<DBTableHonorInfo> m_DBTableHonorInfo;
    bool m_bUpdateDB = false;
    bool m_bFailureLogged = false;
};
