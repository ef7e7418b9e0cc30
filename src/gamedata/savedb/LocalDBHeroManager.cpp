/*
 * Keeps the hero rows in memory by kind and in step with their table. Changes to a held row go
 * through Modify, which works on a copy and, when asked to store it, replaces the held row only
 * after the write succeeded; hiring and deleting also write first. Each change made here to the
 * held rows ends in BuffRevision::Note(). LoadDBTable has to run before anything is written,
 * because it binds the database. The getters hand out pointers to the held rows, so a change made
 * through such a pointer is neither written nor noted by itself.
 */
#include "gamedata/savedb/LocalDBHeroManager.h"

#include <algorithm>

#include "gamedata/Define/DefineManager.h"
#include "gamedata/GameUtil.h"
#include "gamedata/savedb/BuffRevision.h"
#include "platform/runtime/Guid.h"

namespace {

constexpr std::string_view kUpdateFailure = "ERROR, HERO UpdateTableData : ";

void LogNotHeld(std::int64_t kind) {
    fen::Log::Error("ERROR, LocalDBHero Error, Update(), m_MilitaryInfoDic not Contain : " + std::to_string(kind));
}

}  // namespace

// May run again to reload. Memory is cleared only after binding and table creation succeeded, but
// before the read, so a failing read leaves no heroes held.
void LocalDBHeroManager::LoadDBTable() {
    BindDatabase();
    CreateTableOf<DBTableHeroInfo>();
    m_MilitaryInfoDic.Clear();
    // Every lookup is by kind, so the rows are held by kind; a valid save stores the kind as the military id too.
    for (DBTableHeroInfo& row : SelectAll<DBTableHeroInfo>()) {
        // Of two rows with the same kind the first read stays. The later one remains in the table
        // but is not held, so UpdateTable() does not write it.
        if (m_MilitaryInfoDic.ContainsKey(row.HERO_KIND)) {
            fen::Log::Error("ERROR, Already Exist : " + std::to_string(row.HERO_KIND));
            continue;
        }
        fen::Log::Information("HERO LoadTable, heroInfo.MILITARY_ID : " + std::to_string(row.MILITARY_ID));
        // Read before the row is moved, so the key does not depend on a moved-from object.
        const std::int64_t key = row.HERO_KIND;
        m_MilitaryInfoDic.Add(key, std::make_unique<DBTableHeroInfo>(std::move(row)));
    }
    BuffRevision::Note();
}

bool LocalDBHeroManager::DeleteTableData() {
    // The delete comes first: if it fails, the table and memory both still hold the heroes.
    if (!TryWrite("ERROR, HERO DeleteTableData : ", [&] { DeleteAllRows<DBTableHeroInfo>(); })) {
        return false;
    }
    m_MilitaryInfoDic.Clear();
    BuffRevision::Note();
    return true;
}

// Example: with level 4 held, a change to 5 whose write fails returns false and level 4 stays in
// memory. The new values are assigned into the existing object, so pointers from GetHeroInfo stay
// valid and see them.
template <class Change>
bool LocalDBHeroManager::Modify(std::int64_t kind, bool bUpdateDB, Change&& change) {
    auto* held = m_MilitaryInfoDic.Find(kind);
    if (held == nullptr) {
        return false;
    }
    DBTableHeroInfo next = **held;
    change(next);
    // Without `bUpdateDB` the stored row lags behind memory until a later write of this hero,
    // which stores the whole row and so carries the earlier change along.
    if (bUpdateDB && !TryWrite(kUpdateFailure, [&] { WriteRow(next); })) {
        return false;
    }
    **held = std::move(next);
    BuffRevision::Note();
    return true;
}

DBTableHeroInfo* LocalDBHeroManager::InsertHeroInfo(std::int64_t i64MilitaryID, std::int64_t i64HeroKind) {
    // Hiring a known kind again changes only IS_EMPLOYED: level, slot and exploration state stay
    // as they were, and `i64MilitaryID` is not used.
    if (m_MilitaryInfoDic.ContainsKey(i64HeroKind)) {
        if (!Modify(i64HeroKind, true, [](DBTableHeroInfo& row) { row.IS_EMPLOYED = true; })) {
            return nullptr;
        }
        return GetHeroInfo(i64HeroKind);
    }
    DBTableHeroInfo row;
    // The primary key is text made here, so it must be set before the insert; empty text would
    // give every new hero the same key.
    row.HERO_UNIQUE_ID = fen::NewGuidText();
    row.MILITARY_ID = i64MilitaryID;
    row.HERO_KIND = i64HeroKind;
    row.HERO_LEVEL = 1;
    row.HERO_UI_POS_IDX = -1;
    row.IS_RELIC_EXPLORE = false;
    row.RELIC_EXPLORE_REMAIN_COUNT = 0;
    row.IS_PROMOTION_EXPLORE = false;
    row.PROMOTION_EXPLORE_REMAIN_COUNT = 0;
    row.IS_EMPLOYED = true;
    // Stored before it is added to memory, so a failed insert leaves no held hero whose later
    // updates would find no stored row.
    if (!TryWrite("ERROR, HERO InsertTableData : ", [&] { Db().Insert(row); })) {
        return nullptr;
    }
    m_MilitaryInfoDic.Add(i64HeroKind, std::make_unique<DBTableHeroInfo>(std::move(row)));
    BuffRevision::Note();
    return GetHeroInfo(i64HeroKind);
}

// Leaves the slot and any exploration as they are; a caller that wants those reset does so
// separately.
bool LocalDBHeroManager::InitEmploy(std::int64_t i64HeroKind, bool bUpdateDB) {
    return Modify(i64HeroKind, bUpdateDB, [](DBTableHeroInfo& row) { row.IS_EMPLOYED = false; });
}

bool LocalDBHeroManager::UpdateLevel(std::int64_t i64HeroKind, std::int32_t iHeroLevel) {
    // This check exists for the log line; Modify would refuse an unknown kind too, but silently.
    if (!m_MilitaryInfoDic.ContainsKey(i64HeroKind)) {
        LogNotHeld(i64HeroKind);
        return false;
    }
    return Modify(i64HeroKind, true, [iHeroLevel](DBTableHeroInfo& row) { row.HERO_LEVEL = iHeroLevel; });
}

// The slot is not compared with those of other heroes, so keeping slots distinct is up to the
// caller.
bool LocalDBHeroManager::UpdateUIPosIdx(std::int64_t i64HeroKind, std::int32_t iUIPosIdx, bool bUpdateDB) {
    if (!m_MilitaryInfoDic.ContainsKey(i64HeroKind)) {
        LogNotHeld(i64HeroKind);
        return false;
    }
    return Modify(i64HeroKind, bUpdateDB, [iUIPosIdx](DBTableHeroInfo& row) { row.HERO_UI_POS_IDX = iUIPosIdx; });
}

bool LocalDBHeroManager::UpdateTable() {
    // One transaction covers all rows: if a single held row has no stored counterpart, WriteRow
    // throws and none of the rows is changed.
    return TryWrite(kUpdateFailure, [&] {
        for (const auto& [kind, row] : m_MilitaryInfoDic) {
            WriteRow(*row);
        }
    });
}

// Writes the given row as it is without copying it into memory, so table and memory agree only if
// it is the held row or equal to it.
bool LocalDBHeroManager::UpdateTable(const DBTableHeroInfo* heroInfo) {
    if (heroInfo == nullptr || !m_MilitaryInfoDic.ContainsKey(heroInfo->HERO_KIND)) {
        return false;
    }
    return TryWrite(kUpdateFailure, [&] { WriteRow(*heroInfo); });
}

// The manager keeps ownership; the pointer is valid until the rows are reloaded or deleted.
DBTableHeroInfo* LocalDBHeroManager::GetHeroInfo(std::int64_t i64HeroKind) const {
    const auto* held = m_MilitaryInfoDic.Find(i64HeroKind);
    return held == nullptr ? nullptr : held->get();
}

std::vector<DBTableHeroInfo*> LocalDBHeroManager::GetHeroInfoList() const {
    std::vector<DBTableHeroInfo*> list;
    list.reserve(m_MilitaryInfoDic.Count());
    for (const auto& [kind, row] : m_MilitaryInfoDic) {
        list.push_back(row.get());
    }
    return list;
}

// Asking for -1 finds the first unplaced hero, if there is one.
DBTableHeroInfo* LocalDBHeroManager::GetHeroInfoByUIPosIdx(std::int32_t iUIPosIdx) const {
    for (const auto& [kind, row] : m_MilitaryInfoDic) {
        if (row->HERO_UI_POS_IDX == iUIPosIdx) {
            return row.get();
        }
    }
    return nullptr;
}

bool LocalDBHeroManager::IsHeroExist() const {
    fen::Log::Information("InitMilitary IsHeroExist");
    return !m_MilitaryInfoDic.Empty();
}

bool LocalDBHeroManager::IsExplore(const DBTableHeroInfo& hero) {
    return hero.IS_RELIC_EXPLORE || hero.IS_PROMOTION_EXPLORE;
}

// Starting again while already exploring sets the remaining count back to the full number of
// turns.
bool LocalDBHeroManager::OnRelicExplore(std::int64_t targetHero) {
    const std::int32_t turns = DefineManager::Instance().RELIC_EXPLORE_TURN;
    return Modify(targetHero, true, [turns](DBTableHeroInfo& row) {
        row.IS_RELIC_EXPLORE = true;
        row.RELIC_EXPLORE_REMAIN_COUNT = turns;
    });
}

bool LocalDBHeroManager::OnRelicExploreEnd(std::int64_t targetHero) {
    return InitRelicExplore(targetHero, true);
}

bool LocalDBHeroManager::IsRelicExplore(std::int64_t targetHero) const {
    const DBTableHeroInfo* row = GetHeroInfo(targetHero);
    return row != nullptr && row->IS_RELIC_EXPLORE;
}

bool LocalDBHeroManager::InitRelicExplore(std::int64_t heroKind, bool bUpdateDB) {
    return Modify(heroKind, bUpdateDB, [](DBTableHeroInfo& row) {
        row.IS_RELIC_EXPLORE = false;
        row.RELIC_EXPLORE_REMAIN_COUNT = 0;
    });
}

bool LocalDBHeroManager::IsRelicExploreEndHeroExist() const {
    for (const auto& [kind, row] : m_MilitaryInfoDic) {
        // A set flag with count 0 qualifies and with count 1 does not yet; a hero whose
        // exploration was ended has the flag cleared and is passed over.
        if (row->IS_RELIC_EXPLORE && row->RELIC_EXPLORE_REMAIN_COUNT < 1) {
            return true;
        }
    }
    return false;
}

bool LocalDBHeroManager::OnPromotionExplore(std::int64_t targetHero) {
    const std::int32_t turns = DefineManager::Instance().PROMOTION_EXPLORE_TURN;
    return Modify(targetHero, true, [turns](DBTableHeroInfo& row) {
        row.IS_PROMOTION_EXPLORE = true;
        row.PROMOTION_EXPLORE_REMAIN_COUNT = turns;
    });
}

bool LocalDBHeroManager::OnPromotionExploreEnd(std::int64_t targetHero) {
    return InitPromotionExplore(targetHero, true);
}

bool LocalDBHeroManager::IsPromotionExplore(std::int64_t targetHero) const {
    const DBTableHeroInfo* row = GetHeroInfo(targetHero);
    return row != nullptr && row->IS_PROMOTION_EXPLORE;
}

bool LocalDBHeroManager::InitPromotionExplore(std::int64_t heroKind, bool bUpdateDB) {
    return Modify(heroKind, bUpdateDB, [](DBTableHeroInfo& row) {
        row.IS_PROMOTION_EXPLORE = false;
        row.PROMOTION_EXPLORE_REMAIN_COUNT = 0;
    });
}

// Gaps are not filled: with slots 0, 1 and 3 used the candidate is 4, although 2 is free. It is
// returned if the king may lead 5 heroes, but with 4 the result is -1. With no hero placed the
// candidate is 0.
std::int32_t LocalDBHeroManager::GetEmptyMaxUIPosIdx() const {
    std::int32_t highest = -1;
    for (const auto& [kind, row] : m_MilitaryInfoDic) {
        highest = std::max(highest, row->HERO_UI_POS_IDX);
    }
    const std::int32_t candidate = highest + 1;
    return candidate < GameUtil::GetTotalKingHeroCount() ? candidate : -1;
}

// Works on copies, so memory stays unchanged until ApplyRows takes the rows once they are written.
// The level is not reset.
std::vector<DBTableHeroInfo> LocalDBHeroManager::ReinCarnatedRows() const {
    std::vector<DBTableHeroInfo> rows;
    rows.reserve(m_MilitaryInfoDic.Count());
    for (const auto& [kind, held] : m_MilitaryInfoDic) {
        DBTableHeroInfo row = *held;
        row.IS_EMPLOYED = false;
        row.HERO_UI_POS_IDX = -1;
        row.IS_RELIC_EXPLORE = false;
        row.RELIC_EXPLORE_REMAIN_COUNT = 0;
        row.IS_PROMOTION_EXPLORE = false;
        row.PROMOTION_EXPLORE_REMAIN_COUNT = 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Assigns into the held objects, so pointers to them stay valid; a row whose kind is not held is
// skipped, not added.
void LocalDBHeroManager::ApplyRows(const std::vector<DBTableHeroInfo>& rows) {
    for (const DBTableHeroInfo& row : rows) {
        if (auto* held = m_MilitaryInfoDic.Find(row.HERO_KIND)) {
            **held = row;
        }
    }
    BuffRevision::Note();
}
