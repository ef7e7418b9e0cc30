// Draws the stage list, the victory and defeat popups, the reincarnation popup, the map selection, the treasure
// storage, the shop's tabs with the hero tab's press popups, the hero information popup of the king and of a hero on
// their MILITARY tab, its relic and king-buff tabs and the soldier catalogue in a 1280 x 720 window over the HUD's
// camera, on a save part way through page 2, and writes each frame as a PNG file. Run under a display (the screenshot
// test runs it on an Xvfb server of its own).
//   fen_popup_shot ASSETS_DIR OUT_DIR LANG    writes OUT_DIR/<screen>_<LANG>.png; LANG is "eng" or "kor"
// Exit codes: 0 done, 1 a step failed (said on standard error), 2 no window.

#include <any>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ShotStart.h"
#include "battle/BattleShellServices.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Language/LanguageManager.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDBUserMapManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/UIEventListener.h"
#include "platform/widgets/WidgetSystem.h"
#include "shell/Services/UIManager.h"
#include "shell/Treasure/TreasureStorageManager.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIHelpers.h"
#include "ui/core/UIInstall.h"
#include "ui/heroinfo/UIHeroMilitaryInfo.h"
#include "ui/heroinfo/UIHeroMilitaryInfo_Relic.h"
#include "ui/heroinfo/UISolIllustration.h"
#include "ui/lobby/UIMapSelect.h"
#include "ui/lobby/UITreasureStore.h"
#include "ui/popups/UIResult.h"
#include "ui/popups/UIStageWave.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/GridTypes.h"
#include "ui/scrollgrid/Register.h"
#include "ui/shop/UIShop.h"
#include "ui/shop/UIShop_Hero.h"

namespace {

int Fail(const std::string& what) {
    return fen::test::ShotFail("popup shot", what);
}

// The information popup for the commander, its class taking the title and stat panel when the layout carries the
// plain base.
ui::UIHeroMilitaryInfo* OpenHeroInfo(UIManager& registry, std::int64_t kind) {
    auto* info = dynamic_cast<ui::UIHeroMilitaryInfo*>(registry.Open(UI_POPUP::UI_HERO_MILITARY_INFO, true));
    if (info != nullptr) {
        info->Init(kind);
    }
    return info;
}

int DrawPopUps(const std::string& assetsDir, const std::string& outDir, const std::string& lang) {
    int exit = fen::test::kShotDone;
    const std::unique_ptr<fen::test::ShotStart> start = fen::test::StartShot("popup shot", assetsDir, exit);
    if (!start) {
        return exit;
    }
    fen::Engine& engine = *start->engine;
    fen::Resources::Install(engine);
    fen::RenderSystem::Install(engine);
    fen::NavigationSystem::Install(engine);
    fen::PhysicsSystem::Install(engine);
    fen::InputSystem::Install(engine);
    fen::AnimationSystem::Install(engine);
    fen::WidgetSystem::Install(engine);
    ui::RegisterComponents();
    ScrollGrid::RegisterComponents();
    ui::Install();
    BattleShellServices::InstallBattle();
    ORVO::Framework::Stage::StageSystem::SetIsStable(true);
    LanguageManager::Instance().Init();
    if (!LanguageManager::Instance().ChangeLang(lang)) {
        return Fail("no language " + lang);
    }
    if (!LocalDBInfoManager::Instance().LoadLocalDB(start->data.Path())) {
        return Fail("the save does not open");
    }
    // Page 1 cleared with three stars each: opening the list grants its reward.
    for (int stage = 1; stage <= 15; ++stage) {
        LocalDBStageInfo::Instance().UpdateClearStageInfo(stage, 3);
    }
    LocalDBPlayerInfo::Instance().UpdateClearStage(15);

    UIManager& registry = UIManager::Instance();
    registry.LoadMainUI(ORVO::Framework::Stage::Scene::Type::GAME);
    engine.Frame();
    fen::RenderSystem& render = *fen::RenderSystem::Find(engine);
    auto shoot = [&](const std::string& name) {
        engine.Frame();
        render.RequestScreenshot(outDir + "/" + name + "_" + lang + ".png");
        engine.Frame();
        engine.Frame();
    };

    auto* list = dynamic_cast<ui::UIStageWave*>(registry.Open(UI_POPUP::UI_STAGE_WAVE, true));
    if (list == nullptr) {
        return Fail("the stage list does not open");
    }
    list->Init();
    shoot("page_reward");
    registry.CloseAllPopUp();
    engine.Frame();

    // Page 2 part way: cleared buttons with one to three stars, the next stage, and locked ones.
    for (int stage = 16; stage <= 19; ++stage) {
        LocalDBStageInfo::Instance().UpdateClearStageInfo(stage, 1 + stage % 3);
    }
    LocalDBPlayerInfo::Instance().UpdateClearStage(19);
    list = dynamic_cast<ui::UIStageWave*>(registry.Open(UI_POPUP::UI_STAGE_WAVE, true));
    if (list == nullptr) {
        return Fail("the stage list does not open again");
    }
    list->Init();
    shoot("stage_list");
    registry.CloseAllPopUp();
    engine.Frame();

    auto* victory = dynamic_cast<ui::UIResultVictory*>(registry.Open(UI_POPUP::UI_RESULT_VICTORY, true));
    if (victory == nullptr) {
        return Fail("the victory popup does not open");
    }
    victory->Init(2, 12345);
    shoot("victory");
    registry.CloseAllPopUp();
    engine.Frame();

    if (registry.Open(UI_POPUP::UI_RESULT_DEFEAT, true) == nullptr) {
        return Fail("the defeat popup does not open");
    }
    shoot("defeat");
    registry.CloseAllPopUp();
    engine.Frame();

    if (registry.Open(UI_POPUP::UI_REIN_CARNATION, true) == nullptr) {
        return Fail("the reincarnation popup does not open");
    }
    shoot("reincarnation");
    registry.CloseAllPopUp();
    engine.Frame();

    // The map list with one map in use, one owned and one for sale.
    LocalDBUserMapManager::Instance().UpdateUserMapInfo(3);
    auto* maps = dynamic_cast<ui::UIMapSelect*>(registry.Open(UI_POPUP::UI_MAP_SELECT, true));
    if (maps == nullptr) {
        return Fail("the map selection does not open");
    }
    maps->Init();
    shoot("map_select");
    registry.CloseAllPopUp();
    engine.Frame();

    // The storage at level 2 with gems waiting, part way to the next drop.
    if (DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()) {
        player->TREASURE_STORAGE_LEVEL = 2;
        player->TREASURE_STORAGE_ACCUM_GEM = 12345;
        player->TREASURE_STOARGE_ACCUM_TIME = 125;
    }
    TreasureStorageManager::Instance().Init();
    auto* store = dynamic_cast<ui::UITreasureStore*>(registry.Open(UI_POPUP::UI_TREASURE_STORE, true));
    if (store == nullptr) {
        return Fail("the treasure storage does not open");
    }
    store->Refresh();
    shoot("treasure_store");

    // The last level: its label takes a second line and the level-up goes.
    if (DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()) {
        while (TableTreasureStoargeManager::Instance().GetTreasureStoargeData(player->TREASURE_STORAGE_LEVEL + 1)) {
            ++player->TREASURE_STORAGE_LEVEL;
        }
    }
    store->Refresh();
    shoot("treasure_store_max");
    registry.CloseAllPopUp();
    engine.Frame();

    // The king with three soldiers, and a hero with two, each popup on its MILITARY tab.
    constexpr std::int64_t king = 1;
    constexpr std::int64_t hero = 2;
    // The first build of the field hires the king.
    PlayerMilitaryManager& militaries = PlayerMilitaryManager::Instance();
    militaries.Init();
    if (LocalDBHeroManager::Instance().GetHeroInfo(hero) == nullptr) {
        LocalDBHeroManager::Instance().InsertHeroInfo(hero, hero);
    }
    LocalDBHeroManager::Instance().UpdateUIPosIdx(hero, 0, true);
    militaries.RefreshMilitary();
    for (const auto& [military, kind, spot] :
         {std::tuple{king, 3, 1}, std::tuple{king, 101, 4}, std::tuple{king, 201, 6}, std::tuple{hero, 3, 0},
          std::tuple{hero, 3, 5}}) {
        BattleMilitary_Defender* squad = militaries.GetMilitaryByMilitaryID(military);
        const int slot = BattleUtilManager::Instance().GetEmptySolMinPosIdx(squad);
        if (!militaries.AddNewSoldier(military, slot, kind, spot)) {
            return Fail("soldier " + std::to_string(kind) + " cannot be hired for " + std::to_string(military));
        }
    }
    // A third hero back from a relic exploration, waiting to be fetched: its field is empty, its button green.
    constexpr std::int64_t explorer = 3;
    if (LocalDBHeroManager::Instance().GetHeroInfo(explorer) == nullptr) {
        LocalDBHeroManager::Instance().InsertHeroInfo(explorer, explorer);
    }
    LocalDBHeroManager::Instance().UpdateUIPosIdx(explorer, 1, true);
    if (DBTableHeroInfo* row = LocalDBHeroManager::Instance().GetHeroInfo(explorer)) {
        row->IS_RELIC_EXPLORE = true;
        row->RELIC_EXPLORE_REMAIN_COUNT = 0;
    }
    for (const auto& [kind, name] : {std::pair{king, "hero_info_king"}, std::pair{hero, "hero_info_hero"},
                                     std::pair{explorer, "hero_info_explore"}}) {
        auto* info = dynamic_cast<ui::UIHeroMilitaryInfo*>(registry.Open(UI_POPUP::UI_HERO_MILITARY_INFO, true));
        if (info == nullptr) {
            return Fail("the hero information does not open");
        }
        info->Init(kind);
        info->OnClickTab(static_cast<int>(UI_HERO_MILITARY_TAP::MILITARY));
        shoot(name);
        if (kind == king) {
            // The soldier on spot 1 selected: its slot wears the selection marker.
            fen::Transform* soldier = info->GetTransform().Find("ROOT/TAP/MILITARY/ROOT/GRID/1/SOL_INFO/UIOwnSolBtn");
            auto* button = soldier != nullptr ? soldier->GetGameObject().GetComponent<fen::Button>() : nullptr;
            if (button == nullptr) {
                return Fail("the king's soldier on spot 1 has no button");
            }
            button->OnClick().Invoke();
            shoot("hero_info_king_selected");
        }
        registry.CloseAllPopUp();
        engine.Frame();
    }

    // The relics: one owned twice, one three times, one new; the others unowned.
    LocalDBRelicManager::Instance().AddRelic(1);
    LocalDBRelicManager::Instance().AddRelic(1);
    for (int copy = 0; copy < 3; ++copy) {
        LocalDBRelicManager::Instance().AddRelic(3);
    }
    LocalDBRelicManager::Instance().AddRelic(5);
    UtilManager::Instance().AddNewRlicID(5);
    ui::UIHeroMilitaryInfo* info = OpenHeroInfo(registry, 1);
    if (info == nullptr) {
        return Fail("the hero information popup does not open");
    }
    shoot("relic_tab");

    // Relic 1 held: its comments over the stat panel, the second line lit.
    ui::UIHeroMilitaryInfo_Relic* relics = ui::UIHeroMilitaryInfo_Relic::GetInstance();
    fen::GameObject* held =
        relics != nullptr ? ui::FindPath(relics->m_RelicGrid->GetTransform(), "UIRelicItem_0/ITEM_1/BtnBackground")
                          : nullptr;
    if (held == nullptr) {
        return Fail("the first relic has no button");
    }
    fen::UIEventListener::Get(*held).onPress.Invoke(*held, true);
    shoot("relic_comment");
    fen::UIEventListener::Get(*held).onPress.Invoke(*held, false);

    // King buffs: one never bought, one at level 2, one at its last level.
    LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(2, 2);
    LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(3, 10);
    registry.CloseAllPopUp();
    engine.Frame();
    info = OpenHeroInfo(registry, 1);
    if (info == nullptr) {
        return Fail("the hero information popup does not open again");
    }
    info->Show(static_cast<int>(UI_HERO_MILITARY_TAP::KING_BUFF));
    shoot("king_buff_tab");
    registry.CloseAllPopUp();
    engine.Frame();

    // The catalogue for a hero whose own soldiers get more HP.
    if (LocalDBHeroManager::Instance().GetHeroInfo(3) == nullptr) {
        LocalDBHeroManager::Instance().InsertHeroInfo(3, 3);
    }
    info = OpenHeroInfo(registry, 3);
    if (info == nullptr) {
        return Fail("the hero information popup does not open for a hero");
    }
    auto* catalogue = dynamic_cast<ui::UISolIllustration*>(registry.Open(UI_POPUP::UI_SOL_ILLUSTRATION, true));
    if (catalogue == nullptr) {
        return Fail("the soldier catalogue does not open");
    }
    catalogue->Init();
    shoot("catalogue");

    // The shop's four tabs; on the hero tab one hero deployed, one hired and waiting, the rest for honor.
    // Hero 2 stays in the first slot; hero 3 comes home from its exploration and leaves its slot.
    registry.CloseAllPopUp();
    engine.Frame();
    if (DBTableHeroInfo* row = LocalDBHeroManager::Instance().GetHeroInfo(3)) {
        row->IS_RELIC_EXPLORE = false;
    }
    LocalDBHeroManager::Instance().UpdateUIPosIdx(3, -1, true);
    ui::UIShop_Hero::SetSELECTED_HERO_UI_POS_IDX(1);
    auto* shop = dynamic_cast<ui::UIShop*>(registry.Open(UI_POPUP::UI_SHOP, true));
    if (shop == nullptr) {
        return Fail("the shop does not open");
    }
    const std::pair<UI_SHOP_TAP, const char*> tabs[] = {{UI_SHOP_TAP::TAP_GOLD, "shop_gold"},
                                                        {UI_SHOP_TAP::TAP_GEM, "shop_gem"},
                                                        {UI_SHOP_TAP::TAP_RELIC, "shop_relic"},
                                                        {UI_SHOP_TAP::TAP_HERO, "shop_hero"}};
    for (const auto& [tab, name] : tabs) {
        shop->Show(tab);
        shoot(name);
    }
    // The press popups over the rows they were pressed on: the first hero's explanation, and a locked hero's.
    std::vector<ui::UIShop_HeroItem*> rows = shop->GetTransform()
                                                 .Find("ROOT/START_POS/TAP_HERO")
                                                 ->GetGameObject()
                                                 .GetComponentsInChildren<ui::UIShop_HeroItem>();
    if (rows.size() < 2) {
        return Fail("the hero tab has no rows");
    }
    rows[0]->OnPressHeroExplain(true);
    shoot("shop_hero_explain");
    rows[0]->OnPressHeroExplain(false);
    const ScrollGrid::GridArgs locked{std::any(1), std::any(TableHeroManager::Instance().GetHeroData(13, 1))};
    rows[1]->SetGridData(&locked);
    rows[1]->OnPressLimitComment(true);
    shoot("shop_hero_limit");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fen_popup_shot ASSETS_DIR OUT_DIR LANG\n");
        return 1;
    }
    return DrawPopUps(argv[1], argv[2], argv[3]);
}
