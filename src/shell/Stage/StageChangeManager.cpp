/*
 * Runs each scene change as a chain: an entry point claims m_bChanging, a fog covers the screen, a
 * routine does the work, and LiftFog hands over to a closing callback that clears the flag. The
 * start and the battle change move to the GAME stage and poll the stable flag, which the stage's
 * last queued step sets; the return from battle moves no stage and only cleans memory. Each
 * closing callback has to clear m_bChanging, or later changes stay refused.
 */
#include "shell/Stage/StageChangeManager.h"
#include "shell/Scenario/ScenarioManager.h"
#include "shell/Scenario/ScenarioTutorialManager.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/Define/EnumInfo.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "shell/Advertise/AdvertiseManager.h"
#include "shell/Root/DontDestroy.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/UIHud.h"
#include "shell/Services/UIManager.h"
#include "shell/Stage/FacadeHandler.h"
#include "shell/Stage/StageHelper.h"
#include "shell/Util/UtilManager.h"

using GameMessage::Private::FacadeHandler;
using ORVO::Framework::Stage::Scene;
using ORVO::Framework::Stage::StageSystem;

namespace {

constexpr const char* kFogPath = "UI/Prefab/UI_FOG/UIFog";

// Gives null both for a null popup and for a popup of another type, and the callers treat either
// as having no fog.
UIFog* UIFogOf(UIBase* popUp) {
    return dynamic_cast<UIFog*>(popUp);
}

// What the lobby and the battle draw, and the relics of the hero information popup the lobby opens: in a window they
// are uploaded while the fog covers the change, so that neither the first frame after it nor the popup waits for them.
constexpr std::array<const char*, 4> kAtlasesAhead = {"UI/Atlas/Common", "UI/Atlas/HeroPortrait",
                                                      "UI/Atlas/SoldierPortrait", "UI/Atlas/Relic"};

// Gives the atlases uploaded, for the caller to keep: one nobody holds is dropped with the scene's unused assets, and
// the popup would then decode and upload its relics again as it opens.
std::vector<std::shared_ptr<const fen::SpriteAtlas>> UploadAtlasesAhead() {
    std::vector<std::shared_ptr<const fen::SpriteAtlas>> kept;
    fen::Engine* engine = fen::Engine::Current();
    fen::RenderSystem* render = engine != nullptr ? fen::RenderSystem::Find(*engine) : nullptr;
    // The null test on render also covers the engine, because render can only be set when an
    // engine was found. An empty list is a normal result here.
    if (render == nullptr || !engine->GetRender().WantsFrame()) {
        return kept;
    }
    for (const char* path : kAtlasesAhead) {
        if (auto atlas = fen::Resources::Load<fen::SpriteAtlas>(path)) {
            // The texture is taken before the atlas is moved into the list, since the pointer is
            // empty after the move. An atlas that does not load is skipped and the rest still
            // upload.
            render->UploadAhead(atlas->GetTexture());
            kept.push_back(std::move(atlas));
        }
    }
    return kept;
}

void StartOnRoot(fen::Routine routine, const char* what) {
    if (MainFrameWork* root = MainFrameWork::GetMainFrameWork()) {
        root->StartCoroutine(std::move(routine));
    } else {
        fen::Log::Error(std::string("ERROR, StageChangeManager, ") + what + ", no root object");
    }
}

}  // namespace

bool StageChangeManager::BeginChange(const char* what) {
    // A true result obliges the caller to end in one of the three closing callbacks, the places
    // where the flag is cleared.
    if (m_bChanging) {
        fen::Log::Warning(std::string("WARNING, StageChangeManager, ") + what + ", a scene change is running");
        return false;
    }
    m_bChanging = true;
    return true;
}

void StageChangeManager::OnGameStart() {
    if (!BeginChange("OnGameStart()")) {
        return;
    }
    UIManager& ui = UIManager::Instance();
    ui.OpenGameLoding();
    // Emptied first, so that if no fog can be made below, LiftFog gets null and runs its callback
    // at once instead of using the fog of an earlier start.
    m_GameStartFog = fen::Ref<UIFog>();
    // The overlay has to be open by now: the fog is made under the parent of the overlay's root,
    // not opened through UIManager as in the other two changes.
    fen::GameObject* overlayRoot = ui.GetLoadingGameUIRoot();
    fen::Transform* camera = overlayRoot != nullptr ? overlayRoot->GetTransform().Parent() : nullptr;
    if (camera == nullptr) {
        fen::Log::Error("ERROR, StageChangeManager, OnGameStart(), no loading overlay, the change runs without a fog");
    } else if (auto fogTemplate = fen::Resources::Load<fen::Template>(kFogPath)) {
        if (fen::GameObject* made = fen::Instantiate(*fogTemplate, camera)) {
            made->GetTransform().SetLocalPosition(glm::vec3(0.0f));
            made->GetTransform().SetLocalScale(glm::vec3(1.0f));
            m_GameStartFog = fen::Ref<UIFog>(made->GetComponent<UIFog>());
        }
    }
    // The new list is complete before the assignment releases the old one, so atlases common to
    // two changes are held throughout.
    m_atlasesAhead = UploadAtlasesAhead();
    if (UIFog* fog = m_GameStartFog.Get()) {
        // Reached with no fog and a camera, the template, its instance or its UIFog component was
        // missing. A missing camera was already logged above and is not reported twice.
        fog->PlayAniEnd();
    } else if (camera != nullptr) {
        fen::Log::Error(std::string("ERROR, StageChangeManager, OnGameStart(), no fog at ") + kFogPath +
                        ", the change runs without a fog");
    }
    StartOnRoot(OnMoveGameStage().Named("OnMoveGameStage"), "OnGameStart()");
}

fen::Routine StageChangeManager::OnMoveGameStage() {
    co_yield nullptr;
    // A start pressed while the title still loads waits for its last step; moving now would drop them.
    while (StageSystem::GetCurrentStageType() == Scene::Type::INIT && !StageSystem::EndOfSerialTask()) {
        co_yield nullptr;
    }
    BattleServices::Instance().ClearPlayerPosCache();
    // Set before the move, because StageInGame::InitBGM reads it during the load to choose between
    // lobby sound and a battle track.
    DefineManager::Instance().IN_GAME_STATE = IN_GAME_STATE::IN_GAME_LOBBY;
    // Cleared before the move: the flag may still be true from the previous stage, and the wait
    // below would then end before the new stage has loaded.
    StageSystem::SetIsStable(false);
    // With the old HUD gone, StageInGame::LoadMainUI finds no instance and loads a new one.
    // PrepareStage does the opposite and keeps it.
    if (UIMainRoot* hud = UIMainRoot::GetInstance()) {
        fen::Destroy(hud->GetHudRoot());
    }
    FacadeHandler::MoveStage(Scene::Type::GAME);
    while (!StageSystem::IsStable()) {
        co_yield nullptr;
    }
    LiftFog(m_GameStartFog.Get(), [this] { OnGameStartEnd(); });
}

void StageChangeManager::OnGameStartEnd() {
    UIManager::Instance().DestroyGameLoading();
    m_GameStartFog = fen::Ref<UIFog>();
    LocalDBPlayerInfo& player = LocalDBPlayerInfo::Instance();
    // The saved flag is set right after the tutorial is shown, so a later start with the same save
    // skips it.
    if (player.DB_PLAYER_INFO() != nullptr && !player.DB_PLAYER_INFO()->IS_SHOW_TUTORIAL) {
        UtilManager::Instance().ShowTutorial();
        player.SetTutorialShow(true);
    }
    ScenarioManager::Instance().PlayScenario(SCENARIO_SORT::GAME_START);
    // Cleared last, so a change requested directly from within the calls above is still refused.
    m_bChanging = false;
}

void StageChangeManager::OnStageStart(int iStartStage) {
    // Tested before BeginChange, because returning after it would leave the flag set with no
    // callback to clear it.
    if (UIMainRoot::GetInstance() == nullptr) {
        // The fog and the popups outlive the battle load only under the HUD's camera.
        fen::Log::Error("ERROR, StageChangeManager, OnStageStart(), no HUD");
        return;
    }
    if (!BeginChange("OnStageStart()")) {
        return;
    }
    // Stored only once the change is accepted, so a refused call cannot alter the target that a
    // running PrepareStage still has to read.
    iTargetStage = iStartStage;
    RollFogIn([this] { return PrepareStage().Named("PrepareStage"); }, "OnStageStart()");
}

fen::Routine StageChangeManager::PrepareStage() {
    co_yield nullptr;
    DefineManager::Instance().IN_GAME_STATE = IN_GAME_STATE::IN_GAME_PLAY;
    if (UIMainRoot* hud = UIMainRoot::GetInstance()) {
        // The mark carries the HUD root, and with it the fog, through the scene load. The
        // reference is kept so that the mark can be taken off afterwards.
        m_HudKeep = fen::Ref<fen::Component>(&hud->GetHudRoot()->AddComponent<DontDestroy>());
    }
    BattleServices& battle = BattleServices::Instance();
    battle.CacheMilitaryPos();
    battle.ClearMap();
    StageSystem::SetIsStable(false);
    FacadeHandler::MoveStage(Scene::Type::GAME);
    while (!StageSystem::IsStable()) {
        co_yield nullptr;
    }
    co_yield battle.PreLoadStage(iTargetStage).Named("PreLoadStage");
    // The battle is started while the fog still covers the screen, so lifting it reveals a stage
    // that is already set up.
    battle.OnStageStart(iTargetStage);
    // The fog is looked up again here instead of holding a raw pointer across the load.
    LiftFog(UIFogOf(UIManager::Instance().Get(UI_POPUP::UI_FOG)), [this] { OnStageStartLastProcess(); });
    // The mark is needed for the load alone. The reference gives null if the component has gone in
    // the meantime, and then there is nothing to remove.
    if (fen::Component* keep = m_HudKeep.Get()) {
        fen::Destroy(keep);
    }
    m_HudKeep = fen::Ref<fen::Component>();
}

void StageChangeManager::OnStageStartLastProcess() {
    ScenarioTutorialManager::Instance().OnEvent(SCENARIO_TUTORIAL_SORT::COMMENT_BATTLE_START);
    m_bChanging = false;
}

void StageChangeManager::OnStageEnd() {
    if (!BeginChange("OnStageEnd()")) {
        return;
    }
    RollFogIn([this] { return ClearStageInfo().Named("ClearStageInfo"); }, "OnStageEnd()");
}

fen::Routine StageChangeManager::ClearStageInfo() {
    // No stage is entered on this path, so there is no stable flag to wait for, and the lobby
    // sound that InitBGM would otherwise start is played here.
    co_yield StageHelper::CommonTasks::MemoryCleaning().Named("MemoryCleaning");
    UtilManager::Instance().PlayLobbySound();
    LiftFog(UIFogOf(UIManager::Instance().Get(UI_POPUP::UI_FOG)), [this] { OnStageEndLastProcess(); });
}

void StageChangeManager::OnStageEndLastProcess() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    // The remainder is 0 for counts such as 0, 6 and 12, while 7 leaves 1 and shows nothing. The
    // message box below does not depend on an advertise manager being present.
    if (PlayerLocalInfoManager::Instance().GetStageProgressCount() % 6 == 0 && player != nullptr &&
        player->IS_PLAY_ADVERTISE) {
        if (AdvertiseManager* advertise = AdvertiseManager::GetInstance()) {
            advertise->ShowInterstitialAd();
        }
        UtilManager::Instance().ShowInterstitialAdStopMsgBox();
    }
    if (player != nullptr) {
        // A last cleared stage of 10 gives "WAVE_CLEAR_10". A stage whose name matches no
        // enumerator yields no value, and no scenario plays.
        const std::string name = "WAVE_CLEAR_" + std::to_string(player->LAST_CLEAR_STAGE);
        if (auto scene = EnumFromName<SCENARIO_SORT>(name)) {
            ScenarioManager::Instance().PlayScenario(*scene);
        }
    }
    if (LocalDBHeroManager::Instance().IsRelicExploreEndHeroExist()) {
        ScenarioTutorialManager::Instance().OnEvent(SCENARIO_TUTORIAL_SORT::COMMENT_RELIC_EXPLORE_END_1);
    }
    m_bChanging = false;
}

void StageChangeManager::RollFogIn(UIFog::ChangeStartAniEndCallback callback, const char* what) {
    m_atlasesAhead = UploadAtlasesAhead();
    if (UIFog* fog = UIFogOf(UIManager::Instance().Open(UI_POPUP::UI_FOG, true))) {
        // The callback is moved into the fog, so this branch must return before the fallback below
        // calls it.
        fog->OnStageChangeStart(std::move(callback));
        return;
    }
    fen::Log::Error(std::string("ERROR, StageChangeManager, ") + what + ", no fog, the change runs without a fog");
    // The callback only builds the routine; the root object then runs it with nothing covering the
    // screen.
    StartOnRoot(callback(), what);
}

void StageChangeManager::LiftFog(UIFog* fog, UIFog::OnFogEndCallback callback) {
    if (fog != nullptr) {
        fog->OnStageChangeEnd(std::move(callback));
    } else {
        // Runs inside the caller, before LiftFog returns. In PrepareStage this means the closing
        // callback comes before the HUD's mark is removed.
        callback();
    }
}
