#pragma once
// The hero information popup opened through the registry on the shipped layouts, the game's tables and a fresh
// save, with the commander set through its Init; the catalogue opens above it as the popup's button opens it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../UITestSupport.h"
#include "gamedata/Define/EnumInfo.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/TableHeroManager.h"
#include "platform/core/GameObject.h"
#include "platform/runtime/Text.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Services/UIBase.h"
#include "ui/core/UIHelpers.h"
#include "ui/heroinfo/UIHeroMilitaryInfo.h"
#include "ui/heroinfo/UISolIllustration.h"

namespace fen::test {

class HeroTabsFixture : public UIScreenTest {
  protected:
    void SetUp() override {
        UIScreenTest::SetUp();
        LoadGameInEnglish();
        if (HasFatalFailure()) {
            return;
        }
        // The king's row, which the game writes as it builds the militaries: the king's own buffs always count.
        ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(1, 1), nullptr);
        registry->LoadMainUI(Scene::Type::GAME);
    }
    void TearDown() override {
        // Popups that go write to the save in their destroy hooks: the objects go while it is still open.
        engine.reset();
        ::UIManager::Install(nullptr);
        LocalDatabase::Close();
        UIScreenTest::TearDown();
    }
    static DBTablePlayerInfo& Player() { return *LocalDBPlayerInfo::Instance().DB_PLAYER_INFO(); }

    // Opens the popup for the commander; null when it does not open.
    ui::UIHeroMilitaryInfo* OpenInfo(std::int64_t kind) {
        auto* info = dynamic_cast<ui::UIHeroMilitaryInfo*>(registry->Open(UI_POPUP::UI_HERO_MILITARY_INFO, true));
        EXPECT_NE(info, nullptr);
        if (info == nullptr) {
            return nullptr;
        }
        info->Init(kind);
        Step();
        Sounds().clear();
        return info;
    }
    // Opens the catalogue as the information popup's button does.
    ui::UISolIllustration* OpenCatalogue() {
        auto* catalogue = dynamic_cast<ui::UISolIllustration*>(registry->Open(UI_POPUP::UI_SOL_ILLUSTRATION, true));
        EXPECT_NE(catalogue, nullptr);
        if (catalogue != nullptr) {
            catalogue->Init();
            Step();
        }
        Sounds().clear();
        return catalogue;
    }
    static std::string LabelAt(fen::Transform& root, const std::string& path) {
        const auto* label = ui::FindComponent<fen::Label>(root, path);
        return label != nullptr ? label->Text() : "<no label at " + path + ">";
    }
    static std::string SpriteAt(fen::Transform& root, const std::string& path) {
        const auto* sprite = ui::FindComponent<fen::Sprite>(root, path);
        return sprite != nullptr ? sprite->SpriteName() : "<no sprite at " + path + ">";
    }
    static bool ShownAt(fen::Transform& root, const std::string& path) {
        fen::Transform* found = root.Find(path);
        return found != nullptr && found->GetGameObject().ActiveSelf();
    }
};

}  // namespace fen::test
