/*
 * Two buttons mark stages as cleared in both the local stage and player data, one for the range
 * given in the fields, the other for stages 1 to 300.
 */
#include "extras/devtests/TestWave.h"

#include <nlohmann/json.hpp>

#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBStageInfo.h"

void TestWave::ReadFields(const nlohmann::json& fields) {
    CLEAR_STAGE_START = fields.value("CLEAR_STAGE_START", CLEAR_STAGE_START);
    CLEAR_STAGE_END = fields.value("CLEAR_STAGE_END", CLEAR_STAGE_END);
}

void TestWave::Awake() {
    AddButton({0, 0, 100, 100}, "Clear Wave 1", [this] { ClearStages(CLEAR_STAGE_START, CLEAR_STAGE_END); });
    AddButton({0, 100, 100, 100}, "Clear Wave ALL", [] { ClearStages(1, 300); });
}

void TestWave::ClearStages(std::int32_t first, std::int32_t last) {
    // Both ends are included. The 64-bit counter can step past the largest 32-bit value, so the
    // loop ends even when last is that value.
    for (std::int64_t stage = first; stage <= last; ++stage) {
        const auto id = static_cast<std::int32_t>(stage);
        LocalDBStageInfo::Instance().UpdateClearStageInfo(id, 3);
        LocalDBPlayerInfo::Instance().UpdateClearStage(id);
    }
}
