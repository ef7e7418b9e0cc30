/*
 * Answers the battle's requests to the HUD by passing them on to the soldier slot panel, the hero
 * column and the popups, and registers the panel's component types. The adapter keeps no pointer
 * between calls: it looks its target up each time, so a panel that is not there simply turns the
 * call into nothing. InstallBattleHud has to run before the battle's calls can reach these
 * screens.
 */
#include "ui/hud/SolPanelInstall.h"

#include <memory>

#include "battle/BattleHud.h"
#include "platform/resources/ComponentRegistry.h"
#include "shell/Services/UIHud.h"
#include "shell/Services/UIManager.h"
#include "ui/hud/UIMilitarySolRoot.h"
#include "ui/hud/UISolClassPopUps.h"
#include "ui/popups/UIResult.h"

namespace ui {

namespace {

class ScreensBattleHud : public BattleHud {
  public:
    bool IsMilitarySolRootExist() const override { return UIMilitarySolRoot::GetInstance() != nullptr; }

    void EnableMilitarySolRoot(bool bActive, BattleMilitary_Defender* selectedMilitary) override {
        if (UIMilitarySolRoot* panel = UIMilitarySolRoot::GetInstance()) {
            panel->EnableMilitarySolRoot(bActive, selectedMilitary);
        }
    }

    void RefreshHeroBtn() override {
        if (UIMilitaryHeroRoot* column = UIMilitaryHeroRoot::GetInstance()) {
            column->RefreshHeroBtn();
        }
    }

    void RefreshMilitarySolBtn() override {
        if (UIMilitarySolRoot* panel = UIMilitarySolRoot::GetInstance()) {
            panel->RefreshMilitarySolBtn();
        }
    }

    int MilitarySolPosIdx(UI_POPUP ePopUp) const override {
        UIBase* open = ::UIManager::Instance().Get(ePopUp);
        // The open popup's class decides which index is read, not the kind asked for. Null fails
        // both casts, so no popup ends at -1 like one of another class.
        if (const auto* divide = dynamic_cast<const UIDivideSolClass*>(open)) {
            return divide->MILITARY_SOL_POS_IDX();
        }
        if (const auto* upgrade = dynamic_cast<const UISolUpgradeClass*>(open)) {
            return upgrade->MILITARY_SOL_POS_IDX();
        }
        return -1;
    }

    void InitResultVictory(UIBase* victoryPopUp, int iClearStarCount, std::int64_t i64RewardGold) override {
        // Another class, or null, leaves the popup as it opened, without stars or gold.
        if (auto* victory = dynamic_cast<UIResultVictory*>(victoryPopUp)) {
            victory->Init(iClearStarCount, i64RewardGold);
        }
    }
};

}  // namespace

void RegisterSolPanelComponents() {
    using fen::ComponentRegistry;
    ComponentRegistry::Register<UIMilitarySolRoot>("UIMilitarySolRoot");
    ComponentRegistry::Register<UIDivideSolClass>("UIDivideSolClass");
    ComponentRegistry::Register<UISolUpgradeClass>("UISolUpgradeClass");
}

void InstallBattleHud() {
    BattleHud::Install(std::make_shared<ScreensBattleHud>());
}

}  // namespace ui
