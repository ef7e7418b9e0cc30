#pragma once
// The hero information popup on its shipped layout over the lobby HUD, with the game's English tables, a fresh save
// and the king's military built on the field; the explorations run through their real managers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "../UITestSupport.h"
#include "battle/units/BattleMilitary_Defender.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "gamedata/Define/EnumInfo.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Explore/PromotionExploreManager.h"
#include "shell/Explore/RelicExploreManager.h"
#include "shell/Services/UIBase.h"
#include "ui/heroinfo/UIHeroMilitaryInfo.h"

namespace fen::test {

class HeroInfoTest : public UIScreenTest {
  protected:
    static constexpr std::int64_t kKing = 1;
    static constexpr std::int64_t kApprentice = 2;  // level 2 costs 100 gems

    void SetUp() override {
        UIScreenTest::SetUp();
        fen::NavigationSystem::Install(*engine);
        fen::PhysicsSystem::Install(*engine);
        LoadGameInEnglish();
        if (HasFatalFailure()) {
            return;
        }
        registry->LoadMainUI(Scene::Type::GAME);
        Step();
        PlayerMilitaryManager::Instance().Init();
        Step();
        Sounds().clear();
    }
    void TearDown() override {
        // The popup's destroy hook writes the soldiers' slots: the objects go while the save is still open.
        engine.reset();
        ::UIManager::Install(nullptr);
        LocalDatabase::Close();
        UIScreenTest::TearDown();
    }

    // A new game in an empty data folder, for the next case of a table.
    void Fresh() {
        TearDown();
        engine.reset();
        std::filesystem::remove_all(m_dir.Path());
        std::filesystem::create_directories(m_dir.Path());
        Sounds().clear();
        SetUp();
    }
    // Opens the popup as the HUD does and lets it draw.
    ui::UIHeroMilitaryInfo* Open(std::int64_t kind) {
        auto* info = dynamic_cast<ui::UIHeroMilitaryInfo*>(registry->Open(UI_POPUP::UI_HERO_MILITARY_INFO, true));
        EXPECT_NE(info, nullptr);
        if (info != nullptr) {
            info->Init(kind);
        }
        Step();
        Sounds().clear();
        return info;
    }
    // A tutorial arrow that lets touches through, as the tutorial steps over this popup open it.
    void OpenArrow() {
        UIBase* arrow = registry->Open(UI_POPUP::UI_ARROW, true);
        ASSERT_NE(arrow, nullptr);
        if (fen::GameObject* blocker = At(*arrow, "ROOT/COLL")) {
            blocker->SetActive(false);
        }
        Step();
        Sounds().clear();
    }
    ui::UIHeroMilitaryInfo* Info() const {
        return dynamic_cast<ui::UIHeroMilitaryInfo*>(registry->Get(UI_POPUP::UI_HERO_MILITARY_INFO));
    }
    static fen::GameObject* At(fen::Component& root, const std::string& path) {
        fen::Transform* found = root.GetTransform().Find(path);
        return found != nullptr ? &found->GetGameObject() : nullptr;
    }
    static bool ShownAt(fen::Component& root, const std::string& path) {
        fen::GameObject* object = At(root, path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    void TapAt(fen::Component& root, const std::string& path) { Tap(CentreOf(root.GetTransform(), path.c_str())); }

    static void SetGem(std::int64_t gem) { LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GEM = gem; }
    static std::int64_t Gem() { return LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GEM; }
    // Hires the hero into the first hero slot and puts its military on the field.
    static DBTableHeroInfo* PlaceHero(std::int64_t kind) {
        LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
        EXPECT_NE(heroes.InsertHeroInfo(kind, kind), nullptr) << kind;
        EXPECT_TRUE(heroes.UpdateUIPosIdx(kind, 0, true)) << kind;
        PlayerMilitaryManager::Instance().RefreshMilitary();
        return heroes.GetHeroInfo(kind);
    }
    static BattleMilitary_Defender* Military(std::int64_t kind) {
        return PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(kind);
    }
};

}  // namespace fen::test
