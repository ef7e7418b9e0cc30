#pragma once
// The count-down both explorations share: a victory on a stage never cleared before takes one turn off every hero
// on that kind of exploration.

#include <cstdint>

#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBStageInfo.h"

namespace explore_detail {

// Each row is changed in a copy and kept only once the copy is written, so a failed write leaves memory as stored.
inline void CountDown(int iClearStage, bool DBTableHeroInfo::*running, std::int32_t DBTableHeroInfo::*remain) {
    if (LocalDBStageInfo::Instance().IsClearStage(iClearStage)) {
        return;
    }
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    for (DBTableHeroInfo* row : heroes.GetHeroInfoList()) {
        if (!(row->*running)) {
            continue;
        }
        DBTableHeroInfo next = *row;
        if (next.*remain > 0) {
            --(next.*remain);
        } else {
            next.*remain = 0;
        }
        if (heroes.UpdateTable(&next)) {
            *row = next;
        }
    }
}

}  // namespace explore_detail
