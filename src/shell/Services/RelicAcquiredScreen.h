#pragma once
// The relic-acquired popup (UI_ACQUIRE), as the shell sees it: one relic at a time while the relic queue feeds it.
// Shell code calls it UIAcquire; the user interface's popup of that kind implements it and registers it for its layout,
// and shell code casts what UIManager::Open gives to it.

#include <string>

#include "gamedata/Define/Enums.h"
#include "shell/Services/UIBase.h"

class RelicAcquiredScreen : public UIBase {
  public:
    // The current relic is done (also true for a popup just made): ready for the next one.
    virtual bool IS_DIR_END() const = 0;
    // Shows the relic's sprite with a light of the grade's colour for 3 s of fixed steps.
    virtual void Init(const std::string& strSpriteName, RELIC_GRADE eGrade) = 0;
};

using UIAcquire = RelicAcquiredScreen;
