#pragma once
// The story scenes: each plays once per device, page after page in the story popup.

#include <vector>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "shell/Services/SCENARIO_INFO.h"

class ScenarioManager : public Singleton<ScenarioManager> {
    friend class Singleton<ScenarioManager>;
    ScenarioManager() = default;

  public:
    // Opens the story popup with the scene's pages and marks the scene played; nothing when it was played or has no
    // pages. A popup that cannot open still marks the scene.
    void PlayScenario(SCENARIO_SORT eSCENARIO_SORT);

  private:
    static std::vector<SCENARIO_INFO> GetScenarioList(SCENARIO_SORT eSCENARIO_SORT);
};
