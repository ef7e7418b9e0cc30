#pragma once
// What the battle asks of the HUD: the soldier slot panel that a selected military opens and the battle start hides.
// The screens sit above the battle and install their implementation; until then the null HUD answers: no panel.

#include <cstdint>
#include <memory>

#include "gamedata/Define/Enums.h"

class BattleMilitary_Defender;
class UIBase;

class BattleHud {
  public:
    virtual ~BattleHud() = default;

    // The installed HUD, or the null one.
    static BattleHud& Instance();
    // Installs the HUD (the screens do this when they load); null puts the null one back.
    static void Install(std::shared_ptr<BattleHud> hud);

    // The soldier slot panel exists (UIMilitarySolRoot.GetInstance() is not null).
    virtual bool IsMilitarySolRootExist() const { return false; }
    // UIMilitarySolRoot.EnableMilitarySolRoot: opens the panel for the military, or closes it (false, null).
    virtual void EnableMilitarySolRoot(bool bActive, BattleMilitary_Defender* selectedMilitary) {
        (void)bActive;
        (void)selectedMilitary;
    }

    // ---- slot compaction ----
    // UIMilitaryHeroRoot.RefreshHeroBtn, when the hero column exists.
    virtual void RefreshHeroBtn() {}
    // UIMilitarySolRoot.RefreshMilitarySolBtn, when the soldier slot panel exists.
    virtual void RefreshMilitarySolBtn() {}
    // The MILITARY_SOL_POS_IDX of the open class popup of that kind (UI_UPGRADE_SOL_CLASS, UI_DIVIDE_SOL_CLASS);
    // -1 when none.
    virtual int MilitarySolPosIdx(UI_POPUP ePopUp) const {
        (void)ePopUp;
        return -1;
    }
    // ---- end of slot compaction ----

    // ---- battle end ----
    // UIResultVictory.Init on the victory popup just opened (null when none opened): stars lit, gold shown.
    virtual void InitResultVictory(UIBase* victoryPopUp, int iClearStarCount, std::int64_t i64RewardGold) {
        (void)victoryPopUp;
        (void)iClearStarCount;
        (void)i64RewardGold;
    }
    // ---- end of battle end ----
};
