#pragma once
// Calls the screens make into the shell's stage and story managers, which sit beside them rather than below. The
// start-up fills each slot with the manager that answers it; an empty slot does nothing. Tests fill them to watch
// the calls.

#include <functional>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "shell/Services/BattleServices.h"

namespace fen {
class GameObject;
}

class UIHooks : public Singleton<UIHooks> {
    friend class Singleton<UIHooks>;
    UIHooks() = default;

  public:
    // StageChangeManager.OnGameStart: the start from the title and every restart into the lobby.
    std::function<void()> OnGameStart;
    // ScenarioTutorialManager.OnEvent and OnTutorialEnd.
    std::function<void(SCENARIO_TUTORIAL_SORT)> OnTutorialEvent;
    std::function<void(SCENARIO_TUTORIAL_SORT)> OnTutorialEnd;
    // ScenarioManager.PlayScenario: a story scene, played only the first time.
    std::function<void(SCENARIO_SORT)> OnPlayScenario;

    void GameStart() const {
        if (OnGameStart) {
            OnGameStart();
        }
    }
    void TutorialEvent(SCENARIO_TUTORIAL_SORT step) const {
        if (OnTutorialEvent) {
            OnTutorialEvent(step);
        }
    }
    void TutorialEnd(SCENARIO_TUTORIAL_SORT step) const {
        if (OnTutorialEnd) {
            OnTutorialEnd(step);
        }
    }
    void PlayScenario(SCENARIO_SORT sort) const {
        if (OnPlayScenario) {
            OnPlayScenario(sort);
        }
    }
    // The character object of the king military's commander; null while there is none. The battle answers it.
    fen::GameObject* GetKingCommander() const { return BattleServices::Instance().GetKingCommanderObject(); }
};
