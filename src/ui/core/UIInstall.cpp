/*
 * Connects the screen classes to the component registry and gives the shell its popup manager.
 * RegisterComponents pairs core classes with name strings itself and leaves the other screen areas
 * to their own register functions. Install makes the manager and then sets up the battle HUD.
 * Neither function calls the other, so the caller has to run both.
 */
#include "ui/core/UIInstall.h"

#include <memory>

#include "platform/resources/ComponentRegistry.h"
#include "ui/core/UIFog.h"
#include "ui/core/UIGuidance.h"
#include "ui/core/UILoadingBar.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIMessageBox_Custom.h"
#include "ui/core/UINotification.h"
#include "ui/core/UIPressDirection.h"
#include "ui/core/UITargetAttach.h"
#include "ui/core/UITitle.h"
#include "ui/heroinfo/HeroInfoInstall.h"
#include "ui/heroinfo/HeroTabsInstall.h"
#include "ui/hud/SolPanelInstall.h"
#include "ui/hud/UIMainRoot.h"
#include "ui/lobby/LobbyInstall.h"
#include "ui/popups/AcquireInstall.h"
#include "ui/popups/StagePopUpsInstall.h"
#include "ui/settings/SettingsInstall.h"
#include "ui/shop/ShopInstall.h"
#include "ui/shop/UIHeroExplain.h"

namespace ui {

// Layouts refer to a component by the string, so changing one here has to go together with the
// layouts that name it.
void RegisterComponents() {
    using fen::ComponentRegistry;
    ComponentRegistry::Register<UIBase>("UIBase");
    ComponentRegistry::Register<UISound>("UISound");
    ComponentRegistry::Register<UIInit>("UIInit");
    ComponentRegistry::Register<UIMessageBox_Custom>("UIMessageBox_Custom");
    ComponentRegistry::Register<UINotification>("UINotification");
    ComponentRegistry::Register<UIFog>("UIFog");
    ComponentRegistry::Register<UILoadingBar>("UILoadingBar");
    ComponentRegistry::Register<UILoadingBarBlack>("UILoadingBarBlack");
    ComponentRegistry::Register<UITargetAttach>("UITargetAttach");
    ComponentRegistry::Register<UIPressDirection>("UIPressDirection");
    ComponentRegistry::Register<UIScenario>("UIScenario");
    ComponentRegistry::Register<UIScenarioTutorial>("UIScenarioTutorial");
    ComponentRegistry::Register<UIArrow>("UIArrow");
    ComponentRegistry::Register<UITutorial>("UITutorial");
    RegisterHudComponents();
    RegisterStagePopUpComponents();
    RegisterSolPanelComponents();
    RegisterAcquireComponents();
    RegisterSettingsComponents();
    RegisterLobbyComponents();
    RegisterHeroInfoComponents();
    RegisterHeroTabComponents();
    RegisterShopComponents();
    ComponentRegistry::Register<UIHeroExplain>("UIHeroExplain");
}

// The leading :: picks the shell's class; inside this namespace a plain UIManager means
// ui::UIManager, the one created here.
void Install() {
    ::UIManager::Install(std::make_shared<UIManager>());
    InstallBattleHud();
}

}  // namespace ui
