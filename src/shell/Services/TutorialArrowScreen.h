#pragma once
// The tutorial arrow (UI_ARROW), as the shell sees it. Shell code calls it UIArrow; the user interface's popup of that
// kind implements it and registers it for its layout, and shell code casts what UIManager::Open gives to it.

#include <glm/vec3.hpp>

#include "gamedata/Define/Enums.h"
#include "shell/Services/UIBase.h"

class TutorialArrowScreen : public UIBase {
  public:
    virtual void Init(SCENARIO_TUTORIAL_SORT eTUTORIAL, bool bActiveColl) = 0;
    // Puts the arrow sprite on a world point, then moves it by extra in its own space.
    virtual void UpdatePos(glm::vec3 target, glm::vec3 extra) = 0;
};

using UIArrow = TutorialArrowScreen;
