#pragma once
// One page of a tutorial dialog: a picture, a text id and the story music (0 keeps what plays).

#include <cstdint>

struct SCENARIO_TUTORIAL_INFO {
    SCENARIO_TUTORIAL_INFO() = default;
    SCENARIO_TUTORIAL_INFO(std::int32_t scenarioTex, std::int32_t txtIdx, std::int32_t bgmScenarioIdx)
        : iScenarioTex(scenarioTex), iTxtIdx(txtIdx), iBGMScenarioIdx(bgmScenarioIdx) {}
    std::int32_t iScenarioTex = -1;
    std::int32_t iTxtIdx = -1;
    std::int32_t iBGMScenarioIdx = -1;
};
