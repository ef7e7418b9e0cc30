#pragma once
// The pay-back popup (UI_RELIC_REWARD), as the shell sees it: the gold paid for relics beyond the number one may keep.
// Shell code calls it UIRelicReward; the user interface's popup of that kind implements it and registers it for its
// layout, and shell code casts what UIManager::Open gives to it.

#include "shell/Services/UIBase.h"

class RelicPaybackScreen : public UIBase {
  public:
    virtual void Init(int iReward) = 0;
};

using UIRelicReward = RelicPaybackScreen;
