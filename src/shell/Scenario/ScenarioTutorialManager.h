#pragma once
// The tutorial: 43 numbered steps, each a dialog of pages or an arrow on one control, run once per device. When a
// step's popup reports its end, the next step of its chain starts one frame later on the root object.

#include <vector>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "shell/Services/SCENARIO_TUTORIAL_INFO.h"
#include "shell/Services/UIBase.h"

namespace fen {
class GameObject;
}

class ScenarioTutorialManager : public Singleton<ScenarioTutorialManager> {
    friend class Singleton<ScenarioTutorialManager>;
    ScenarioTutorialManager() = default;

  public:
    // Starts the step unless it was played, and marks it played at once; Param is not read. Step 5 waits for step 4
    // (unmarked until then); step 38 freezes the battle while its pages show.
    void OnEvent(SCENARIO_TUTORIAL_SORT eTUTORIAL, const void* Param = nullptr);
    // The step's popup went: one frame later the next step of its chain starts.
    void OnTutorialEnd(SCENARIO_TUTORIAL_SORT eTUTORIAL);

  private:
    // The opened dialog, or null when it could not open or the step has no pages.
    UIBase* PlayScenarioTutorial(SCENARIO_TUTORIAL_SORT eTUTORIAL);
    void PlayArrowUITutorial(SCENARIO_TUTORIAL_SORT eTUTORIAL, bool bActiveCall);
    static std::vector<SCENARIO_TUTORIAL_INFO> GetScenarioTutorialList(SCENARIO_TUTORIAL_SORT eTUTORIAL);
    fen::Routine OnEventCall(SCENARIO_TUTORIAL_SORT eTUTORIAL);
    // Gives the battle its time back once the battle-start dialog is gone, however it went.
    fen::Routine ThawWhenGone(fen::Ref<fen::GameObject> dialog);

    // The battle-start step froze the battle and has not given it back yet.
    bool m_bBattleStartFrozen = false;
};
