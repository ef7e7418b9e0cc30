/*
 * Plays a story scene at most once, keyed by the sort's number in the player's local info.
 * PlayScenario checks the played flag first, takes the pages from the fixed table in
 * GetScenarioList, hands them to the popup and sets the flag last. The class keeps no state of its
 * own.
 */
#include "shell/Scenario/ScenarioManager.h"

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "shell/Services/StoryScreen.h"
#include "shell/Services/UIManager.h"

void ScenarioManager::PlayScenario(SCENARIO_SORT eSCENARIO_SORT) {
    const int index = static_cast<int>(eSCENARIO_SORT);
    PlayerLocalInfoManager& played = PlayerLocalInfoManager::Instance();
    if (played.IsScenarioPlayed(index)) {
        return;
    }
    // A sort without pages returns unmarked, so it can still play once it has some.
    std::vector<SCENARIO_INFO> pages = GetScenarioList(eSCENARIO_SORT);
    if (pages.empty()) {
        return;
    }
    if (auto* story = dynamic_cast<UIScenario*>(UIManager::Instance().Open(UI_POPUP::UI_SCENARIO, true))) {
        story->Init(eSCENARIO_SORT, std::move(pages));
    }
    // Set when the pages are handed over, not when they are read, so a scene closed early does not
    // return.
    played.SetScenarioPlayed(index);
}

std::vector<SCENARIO_INFO> ScenarioManager::GetScenarioList(SCENARIO_SORT eSCENARIO_SORT) {
    // Picture, text, story music (0 keeps the music that plays).
    switch (eSCENARIO_SORT) {
        case SCENARIO_SORT::GAME_START:
            // Music 1 starts with the first page and plays on through the zeros until the fourth
            // page brings music 2.
            return {{1, 3500, 1}, {1, 3501, 0}, {1, 3502, 0}, {2, 3503, 2}, {2, 3504, 0}, {2, 3505, 0}, {2, 3101, 0}};
        case SCENARIO_SORT::WAVE_START:
            return {{3, 3506, 3}, {4, 3507, 0}, {4, 3508, 0}, {4, 3509, 0}};
        case SCENARIO_SORT::WAVE_CLEAR_30:
            return {{5, 3510, 4}, {5, 3511, 0}, {5, 3512, 0}, {4, 3513, 0}, {4, 3514, 0}, {4, 3515, 0}};
        case SCENARIO_SORT::WAVE_CLEAR_60:
            return {{6, 3516, 5}, {6, 3517, 0}, {4, 3518, 0}, {4, 3519, 0}, {4, 3520, 0}};
        case SCENARIO_SORT::WAVE_CLEAR_90:
            return {{6, 3521, 6}, {4, 3522, 0}, {4, 3523, 0}, {4, 3524, 0}};
        case SCENARIO_SORT::WAVE_CLEAR_120:
            return {{7, 3525, 7}, {7, 3526, 0}, {7, 3527, 0}, {7, 3528, 0}, {7, 3529, 0},
                    {7, 3530, 0}, {7, 3531, 0}, {4, 3532, 0}, {4, 3533, 0}};
        case SCENARIO_SORT::WAVE_CLEAR_150:
            return {{8, 3534, 8}, {8, 3535, 0}, {4, 3536, 0}, {4, 3537, 0}};
        default:
            return {};
    }
}
