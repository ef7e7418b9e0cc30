#pragma once
// The preferences of a device that has seen the opening story and the tutorial, so the lobby opens without their
// dialogs, as a player finds it after the first start.

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/Define/Enums.h"

namespace fen::bench {

inline void MarkStoryAndTutorialPlayed() {
    PlayerLocalInfoManager& local = PlayerLocalInfoManager::Instance();
    for (int scene = 1; scene <= static_cast<int>(SCENARIO_SORT::WAVE_CLEAR_150); ++scene) {
        local.SetScenarioPlayed(scene);
    }
    for (int step = 1; step < static_cast<int>(SCENARIO_TUTORIAL_SORT::MAX); ++step) {
        local.SetScenarioTutorialPlayed(step);
    }
}

}  // namespace fen::bench
