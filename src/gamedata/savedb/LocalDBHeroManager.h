#pragma once
// The hero rows, one per hero kind ever hired (the king's included), written through at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/savedb/LocalDBBase.h"
#include "platform/runtime/OrderedDictionary.h"

class LocalDBInfoManager;

class LocalDBHeroManager : public Singleton<LocalDBHeroManager>, private LocalDBBase {
    friend class Singleton<LocalDBHeroManager>;
    friend class LocalDBInfoManager;
    LocalDBHeroManager() = default;

  public:
    // Binds the save database, creates or completes the table and reads every row (the first row of a military
    // wins). Throws when the database fails.
    void LoadDBTable();
    // Deletes every stored row and empties memory; false (logged) when the delete fails.
    bool DeleteTableData();
    bool DropTable() { return DropTableOf<DBTableHeroInfo>(); }

    // Hires the hero: a kind held before is employed again, a new kind gets a new row at level 1, unplaced.
    // The kind's row, or null (logged, nothing changed) when the write fails.
    DBTableHeroInfo* InsertHeroInfo(std::int64_t i64MilitaryID, std::int64_t i64HeroKind);
    // Marks a held hero as not employed, written when `bUpdateDB`; false when not held or the write failed.
    bool InitEmploy(std::int64_t i64HeroKind, bool bUpdateDB);
    // Sets the level and writes the row; a kind not held is logged. False when nothing was stored.
    bool UpdateLevel(std::int64_t i64HeroKind, std::int32_t iHeroLevel);
    // Sets the hero slot (-1 for none), written when `bUpdateDB`; a kind not held is logged.
    bool UpdateUIPosIdx(std::int64_t i64HeroKind, std::int32_t iUIPosIdx, bool bUpdateDB);
    // Writes every hero row in one transaction; false (logged) when that fails.
    bool UpdateTable();
    // Writes the given row when its kind is held; false when not held or the write failed.
    bool UpdateTable(const DBTableHeroInfo* heroInfo);

    // The row of the kind, or null.
    DBTableHeroInfo* GetHeroInfo(std::int64_t i64HeroKind) const;
    // Every hero row, in the order they were added.
    std::vector<DBTableHeroInfo*> GetHeroInfoList() const;
    // Calls f(row) for every hero row in that order, without building a list (the HUD sums buffs every frame).
    template <class F>
    void ForEachHeroInfo(F&& f) const {
        for (const auto& [kind, row] : m_MilitaryInfoDic) {
            f(static_cast<const DBTableHeroInfo&>(*row));
        }
    }
    // The first row whose hero slot is the given one, or null.
    DBTableHeroInfo* GetHeroInfoByUIPosIdx(std::int32_t iUIPosIdx) const;
    // Whether any hero row is held (logged).
    bool IsHeroExist() const;
    // Whether the row is on either exploration.
    static bool IsExplore(const DBTableHeroInfo& hero);

    // Starts, ends and asks about the relic exploration of a held hero; written at once.
    bool OnRelicExplore(std::int64_t targetHero);
    bool OnRelicExploreEnd(std::int64_t targetHero);
    bool IsRelicExplore(std::int64_t targetHero) const;
    bool InitRelicExplore(std::int64_t heroKind, bool bUpdateDB);
    // Whether some hero's relic exploration has run out and waits to be ended.
    bool IsRelicExploreEndHeroExist() const;
    // The same for the promotion exploration.
    bool OnPromotionExplore(std::int64_t targetHero);
    bool OnPromotionExploreEnd(std::int64_t targetHero);
    bool IsPromotionExplore(std::int64_t targetHero) const;
    bool InitPromotionExplore(std::int64_t heroKind, bool bUpdateDB);

    // The slot after the highest used one while the king may lead that many heroes, else -1.
    std::int32_t GetEmptyMaxUIPosIdx() const;

  private:
    // Changes a copy of the held row; with `bUpdateDB` the copy is written first and kept only when the write
    // succeeds, otherwise it is kept at once. False when the kind is not held or the write failed.
    template <class Change>
    bool Modify(std::int64_t kind, bool bUpdateDB, Change&& change);
    // Updates one stored row; throws on failure or when the database lacks the row.
    void WriteRow(const DBTableHeroInfo& row) { UpdateStored(row); }
    // Every held row as it stands after a reincarnation (not employed, unplaced, not exploring).
    std::vector<DBTableHeroInfo> ReinCarnatedRows() const;
    // Takes the rows that a reincarnation wrote.
    void ApplyRows(const std::vector<DBTableHeroInfo>& rows);

    fen::OrderedDictionary<std::int64_t, std::unique_ptr<DBTableHeroInfo>> m_MilitaryInfoDic;
};
