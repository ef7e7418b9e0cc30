/*
 * Gathers small helpers that work mainly on state held by other managers: the saved player record,
 * the local advert history, the define table and the UI. The advert part runs as a cycle: the
 * remaining wait decides whether a video may be watched, the reward is worked out from the views
 * so far, and granting it adds a view and restarts the wait. Purchases come in through one switch
 * on the offer's kind, and the reincarnation offer goes on to reset the save and restart the game.
 * The marks for new relics are the one list kept here, in memory.
 */
#include "shell/Util/UtilManager.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableShopManager.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/WallClock.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/runtime/CalendarTime.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/UICamera.h"
#include "shell/Camera/CameraManager.h"
#include "shell/Relic/RelicManager.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/HelpPagesScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Stage/StageChangeManager.h"

void UtilManager::OnPause() {
    // Only the shared sub-state changes; m_fTimeScale and m_fGameSpeed stay as they are, so
    // TIME_SCALE() gives the same value during a pause.
    DefineManager::Instance().IN_GAME_SUB_STATE = IN_GAME_SUB_STATE::PAUSE;
}

void UtilManager::OnResume() {
    DefineManager::Instance().IN_GAME_SUB_STATE = IN_GAME_SUB_STATE::PLAY;
}

glm::vec4 UtilManager::GetRelicColor(RELIC_GRADE eGRADE) const {
    switch (eGRADE) {
        case RELIC_GRADE::RARE:
            return {0.0f, 1.0f, 0.0f, 1.0f};
        case RELIC_GRADE::UNIQUE:
            return {1.0f, 0.9215686f, 0.01568628f, 1.0f};
        case RELIC_GRADE::MYTH:
            return {1.0f, 0.0f, 0.0f, 1.0f};
        // NORMAL lands here and is white, although GetRelicColorEffect gives it a blue aura; the
        // two mappings are separate and a new grade needs an entry in both.
        default:
            return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

void UtilManager::AddNewRlicID(int iRelicID) {
    // The list comes into being with the first mark. The search keeps each id in it once, so
    // marking a relic twice changes nothing.
    if (!m_NewRelicList) {
        m_NewRelicList.emplace();
    }
    if (std::find(m_NewRelicList->begin(), m_NewRelicList->end(), iRelicID) == m_NewRelicList->end()) {
        m_NewRelicList->push_back(iRelicID);
    }
}

void UtilManager::RemoveNewRelicID(int iRelicID) {
    // Without a list nothing was ever marked, and an id that is not in the list is ignored.
    if (m_NewRelicList) {
        std::erase(*m_NewRelicList, iRelicID);
    }
}

bool UtilManager::IsNewRelic(int iRelicID) const {
    return m_NewRelicList &&
           std::find(m_NewRelicList->begin(), m_NewRelicList->end(), iRelicID) != m_NewRelicList->end();
}

void UtilManager::SetLogo(bool bActive) {
    if (MainFrameWork* root = MainFrameWork::GetMainFrameWork()) {
        root->SetLogo(bActive);
    }
}

float UtilManager::GetContAngle(const glm::vec3& fwd, const glm::vec3& targetDir) {
    // Angle gives the unsigned angle between the two, so the side has to come from AngleDir. With
    // fwd (0,0,1), a target of (1,0,0) stays at 90, while (-1,0,0) is on the negative side and
    // becomes 360 - 90 = 270.
    float angle = fen::Math::Angle(fwd, targetDir);
    if (AngleDir(fwd, targetDir, glm::vec3(0.0f, 1.0f, 0.0f)) == -1) {
        angle = 360.0f - angle;
        // A target a hair to the negative side would give almost a full turn; it is brought back
        // to about 0, so straight ahead does not flip between 0 and 360.
        if (angle > 359.9999f) {
            angle -= 360.0f;
        }
    }
    return angle;
}

int UtilManager::AngleDir(const glm::vec3& fwd, const glm::vec3& targetDir, const glm::vec3& up) {
    // The cross product points along up when the target lies on the positive side and against it
    // on the other. It is zero for parallel and for opposite directions, so both return 0, and
    // GetContAngle then keeps 0 or 180 as it is.
    const float dir = glm::dot(glm::cross(fwd, targetDir), up);
    if (dir > 0.0f) {
        return 1;
    }
    if (dir < 0.0f) {
        return -1;
    }
    return 0;
}

std::string UtilManager::GetMilitarySolType(const TableHeroData* heroData) const {
    if (heroData == nullptr) {
        return {};
    }
    return TextTableManager::Instance().GetTextByIndex(heroData->iMilitaryTxtIdx);
}

fen::GameObject* UtilManager::GetRelicColorEffect(RELIC_GRADE eGRADE) const {
    const char* path = nullptr;
    switch (eGRADE) {
        case RELIC_GRADE::NORMAL:
            path = "Effect/Relic/AuraChargeBlue";
            break;
        case RELIC_GRADE::RARE:
            path = "Effect/Relic/AuraChargeGreen";
            break;
        case RELIC_GRADE::UNIQUE:
            path = "Effect/Relic/AuraChargeYellow";
            break;
        case RELIC_GRADE::MYTH:
            path = "Effect/Relic/AuraChargePink";
            break;
        // Leaves before the load, so path is never null below.
        default:
            return nullptr;
    }
    auto effect = fen::Resources::Load<fen::Template>(path);
    return effect ? fen::Instantiate(*effect) : nullptr;
}

double UtilManager::GetRemainAdvertisePossibleTime() const {
    // Empty or unreadable: no cool-down.
    const std::optional<fen::CalendarTime> viewed = PlayerLocalInfoManager::Instance().GetAdvertiseViewMoment();
    if (!viewed) {
        return 0.0;
    }
    // The clock reading is turned into the same type as the stored moment so that the two can be
    // subtracted.
    const fen::LocalDateTime now = fen::WallClock::Current().LocalNow();
    const std::optional<fen::CalendarTime> current =
        fen::CalendarTime::FromParts(now.year, now.month, now.day, now.hour, now.minute, now.second, now.millisecond);
    if (!current) {
        return 0.0;
    }
    const double delay = DefineManager::Instance().ADVERTISE_DELAY_MINUTE * 60.0;
    // The difference is negative for a view in the past. With a delay of 300 seconds, a view 120
    // seconds ago leaves -120 + 300 = 180, and one 600 seconds ago gives -300, which
    // IsAdvertisePossible takes as ready.
    const double remain = (*viewed - *current).TotalSeconds() + delay;
    // A clock set back must not hold adverts back for longer than the cool-down itself.
    return std::min(remain, delay);
}

int UtilManager::GetAdvertiseRewardGem() const {
    // A negative stored count is treated as 0, and the 64-bit type keeps the product from
    // overflowing before the cap is applied. 0 views give 50, 10 give 100, and from 190 on it
    // stays at 50 + 950 = 1000.
    const std::int64_t count = std::max(0, PlayerLocalInfoManager::Instance().GetAdvertiseViewCount());
    return static_cast<int>(
        std::min<std::int64_t>(kBaseAdvertiseRewardGem + kAdvertiseRewardGemStep * count, kMaxAdvertiseRewardGem));
}

void UtilManager::OnAdvertiseReward() {
    // Saved at once, so a reward the save cannot take is told now, not lost at the next flush.
    SaveAction action("an advert's reward");
    // The amount is read before the view is counted below; the other way round, the first video
    // would pay 55 instead of 50.
    LocalDBPlayerInfo::Instance().UpdateGem(GetAdvertiseRewardGem());
    action.Commit();
    PlayerLocalInfoManager::Instance().PlusAdvertiseViewCount();
    PlayerLocalInfoManager::Instance().SetAdvertiseViewTime();
}

void UtilManager::ShowInterstitialAdStopMsgBox() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    // Without a player record the popup stays away, just as when adverts are off.
    if (player != nullptr && player->IS_PLAY_ADVERTISE) {
        UIManager::Instance().Open(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, true);
    }
}

void UtilManager::OnCashBuy(const CashOffer& offer) {
    switch (offer.eSort) {
        case CASH_OFFER_SORT::GEM_PACK:
            SoundManager::Instance().PlayOnce(SOUND_EFFECT_SORT::UI_SHOP_OK_GEM);
            // A pack without its shop row grants nothing.
            if (offer.shopRow != nullptr) {
                LocalDBPlayerInfo::Instance().UpdateGem(offer.shopRow->FinalReward());
            }
            break;
        case CASH_OFFER_SORT::MYTH_RELIC_PACK:
            if (offer.shopRow != nullptr) {
                RelicManager::Instance().OnBuyMythRelic(*offer.shopRow);
            }
            break;
        case CASH_OFFER_SORT::HIGH_CLASS_REINCARNATION:
            // Looks up its reward row itself and does its own saving.
            OnReinCarnation_HIGH_CLASS();
            break;
        case CASH_OFFER_SORT::ADVERTISE_REMOVE: {
            SaveAction action("the adverts' removal");
            LocalDBPlayerInfo::Instance().SetAdvertisePlay(false);
            LocalDBPlayerInfo::Instance().UpdateGem(kAdvertiseRemoveGem);
            // The popup closes only when the commit succeeds; after a failed one it stays open.
            if (action.Commit()) {
                UIManager::Instance().Close(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, true);
            }
            break;
        }
    }
}

const TableStageRewardData* UtilManager::GetHIGH_CLASS_REWARD_DATA() const {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    if (player == nullptr) {
        return nullptr;
    }
    const TableStageRewardManager& rewards = TableStageRewardManager::Instance();
    // With stage 7 cleared last, this tries the row of stage 8 and falls back to that of 7, which
    // covers a player who has reached the end of the table.
    if (const TableStageRewardData* next = rewards.GetStageRewardData(player->LAST_CLEAR_STAGE + 1)) {
        return next;
    }
    return rewards.GetStageRewardData(player->LAST_CLEAR_STAGE);
}

void UtilManager::OnReinCarnation_HIGH_CLASS() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    // Checked before anything is changed, so a missing row or record leaves the save untouched.
    if (GetHIGH_CLASS_REWARD_DATA() == nullptr || player == nullptr) {
        fen::Log::Error("ERROR, OnReinCarnation_HIGH_CLASS, data is null");
        return;
    }
    // The reward and the last cleared stage are both read before the reset below, which clears the
    // progress they come from.
    const std::int64_t gems = BattleServices::Instance().GetReinCarnationRewardGem(REINCARNATION_SORT::HIGH_CLASS);
    const std::int32_t last = player->LAST_CLEAR_STAGE;
    std::vector<std::int32_t> reclear;
    // The last stage itself is left out: with 5 cleared, the list is 1 to 4, less those without a
    // reward row. With 0 or 1 cleared it is empty.
    for (std::int32_t stage = 1; stage < last; ++stage) {
        if (TableStageRewardManager::Instance().GetStageRewardData(stage) != nullptr) {
            reclear.push_back(stage);
        }
    }
    // The gems, the reset and the re-clears reach the save together or not at all.
    if (!LocalDBInfoManager::Instance().OnReinCarnation_HIGH_CLASS(gems, reclear)) {
        // After a failed save the logo and the restart are skipped, so the current game carries
        // on.
        return;
    }
    CameraManager::Instance().InitLogoCam();
    SetLogo(true);
    StageChangeManager::Instance().OnGameStart();
}

void UtilManager::PlayLobbySound() {
    SoundManager::Instance().DestroyBGM();
    SoundManager::Instance().PlayBGM("Sound/BGM/SceneLobby");
}

void UtilManager::ShowTutorial() {
    UIManager& ui = UIManager::Instance();
    // An open screen is left alone, so Init does not run on it a second time.
    if (ui.IsShow(UI_POPUP::UI_TUTORIAL)) {
        return;
    }
    if (auto* tutorial = dynamic_cast<UITutorial*>(ui.Open(UI_POPUP::UI_TUTORIAL, true))) {
        tutorial->Init();
    }
}

bool UtilManager::IsTouchUI() const {
    fen::UICamera* camera = fen::UICamera::Main();
    if (camera == nullptr) {
        return false;
    }
    const int uiLayer = fen::Layers::NameToLayer(DefineManager::Instance().LAYER_UI);
    const glm::vec2 pointer = fen::Input::MousePosition();
    const fen::Ray ray = camera->GetCamera().ScreenPointToRay(glm::vec3(pointer, 0.0f));
    // A hit on another layer does not settle the question; the 2D widgets are still tried below.
    if (auto hit = fen::Physics::Raycast(ray)) {
        if (hit->collider != nullptr && hit->collider->GetGameObject().Layer() == uiLayer) {
            return true;
        }
    }
    // The 2D test reuses the same ray, cut down to x and y, with no limit on its length.
    fen::BoxCollider2D* hit2D = fen::Raycast2D(fen::Engine::Get(), glm::vec2(ray.origin), glm::vec2(ray.direction),
                                               std::numeric_limits<float>::infinity());
    return hit2D != nullptr && hit2D->GetGameObject().Layer() == uiLayer;
}

void UtilManager::SetLayer(fen::GameObject* gObj, const std::string& strLayer) {
    if (gObj != nullptr) {
        gObj->SetLayerRecursively(fen::Layers::NameToLayer(strLayer));
    }
}
