#pragma once
// The tutorial dialog (UI_SCENARIO_TUTORIAL), as the shell sees it. Shell code calls it UIScenarioTutorial; the user
// interface's popup of that kind implements it and registers it for its layout, and shell code casts what
// UIManager::Open gives to it.

#include <vector>

#include "gamedata/Define/Enums.h"
#include "shell/Services/SCENARIO_TUTORIAL_INFO.h"
#include "shell/Services/UIBase.h"

class TutorialStoryScreen : public UIBase {
  public:
    virtual void Init(SCENARIO_TUTORIAL_SORT eSCENARIO_TUTORIAL_SORT,
                      std::vector<SCENARIO_TUTORIAL_INFO> scenarioTutorialList) = 0;
};

using UIScenarioTutorial = TutorialStoryScreen;
