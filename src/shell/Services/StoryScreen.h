#pragma once
// The story dialog (UI_SCENARIO), as the shell sees it. Shell code calls it UIScenario; the user interface's popup of
// that kind implements it and registers it for its layout, and shell code casts what UIManager::Open gives to it.

#include <vector>

#include "gamedata/Define/Enums.h"
#include "shell/Services/SCENARIO_INFO.h"
#include "shell/Services/UIBase.h"

class StoryScreen : public UIBase {
  public:
    virtual void Init(SCENARIO_SORT eSCENARIO_SORT, std::vector<SCENARIO_INFO> scenarioList) = 0;
};

using UIScenario = StoryScreen;
