#pragma once
// The game's grab-bag manager: time factors, the battle pause, start values, relic colours and marks, and small
// helpers. (Not the device-utility class PLATFORM::UtilManager.)

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "gamedata/GameUtil.h"

namespace fen {
class GameObject;
}
class TableShopData;
class TableStageRewardData;

// The offers the player can take, each with the table row it was chosen on.
enum class CASH_OFFER_SORT { GEM_PACK, MYTH_RELIC_PACK, HIGH_CLASS_REINCARNATION, ADVERTISE_REMOVE };
struct CashOffer {
    CASH_OFFER_SORT eSort = CASH_OFFER_SORT::GEM_PACK;
    // The shop row of a gem or myth-relic pack.
    const TableShopData* shopRow = nullptr;
    // The stage-reward row of the high-class reincarnation.
    const TableStageRewardData* rewardRow = nullptr;
};

class UtilManager : public Singleton<UtilManager> {
    friend class Singleton<UtilManager>;
    UtilManager() = default;

  public:
    // Slow-motion factor times the battle speed button's factor.
    float TIME_SCALE() const { return m_fTimeScale * m_fGameSpeed; }
    float GAME_SPEED() const { return m_fGameSpeed; }
    void SetGAME_SPEED(float value) { m_fGameSpeed = value; }
    float BATTLE_SPEED() const { return m_fBattleSpeed; }
    void SetBATTLE_SPEED(float value) { m_fBattleSpeed = value; }
    void OnGameTimeScale(float fDefault) { m_fTimeScale = fDefault; }
    void OffGameTimeScale() { m_fTimeScale = 1.0f; }

    // The battle's sub-state becomes PAUSE / PLAY.
    void OnPause();
    void OnResume();

    // The gems and honor of a new save.
    std::int64_t GetDefaultGem() const { return GameUtil::GetDefaultGem(); }
    std::int64_t GetDefaultHonor() const { return GameUtil::GetDefaultHonor(); }
    // The soldier slots of a hero's military; 0 for no hero.
    int GetTotalHeroSoldierCount(const TableHeroData* heroData) const {
        return GameUtil::GetTotalHeroSoldierCount(heroData);
    }
    // How many heroes the king may lead.
    int GetTotalKingHeroCount() const { return GameUtil::GetTotalKingHeroCount(); }
    // Reports the accumulated honor to the leaderboard when signed in.
    void ReportScore() const { GameUtil::ReportScore(); }
    const std::string& GetLeaderBoardID() const { return GameUtil::GetLeaderBoardID(); }

    // The text of the hero's military kind; empty for no hero.
    std::string GetMilitarySolType(const TableHeroData* heroData) const;

    glm::vec4 GetRelicColor(RELIC_GRADE eGRADE) const;
    // A new aura effect of the grade's colour (NORMAL to MYTH); null for any other grade or a missing template.
    fen::GameObject* GetRelicColorEffect(RELIC_GRADE eGRADE) const;
    void AddNewRlicID(int iRelicID);
    void RemoveNewRelicID(int iRelicID);
    bool IsNewRelic(int iRelicID) const;

    // Seconds until the next rewarded advert, at most the 5 minutes of the cool-down; 0 with no view stored (or one
    // that cannot be read), negative once the wait is over.
    double GetRemainAdvertisePossibleTime() const;
    bool IsAdvertisePossible() const { return GetRemainAdvertisePossibleTime() <= 0.0; }
    // 50 gems and 5 more per video already watched, at most 1000.
    int GetAdvertiseRewardGem() const;
    int GetMaxAdvertiseRewardGem() const { return kMaxAdvertiseRewardGem; }
    // A watched video: its gems, one more view, the view time now.
    void OnAdvertiseReward();
    // The advert-removal offer, while adverts are on.
    void ShowInterstitialAdStopMsgBox();

    // Grants the chosen offer at once.
    void OnCashBuy(const CashOffer& offer);
    // The reward row of the stage after the last cleared one, else of the last cleared one; null when neither has
    // one.
    const TableStageRewardData* GetHIGH_CLASS_REWARD_DATA() const;
    // Twice the stages' gems, the gold and the clears reset with every stage below the last re-cleared, then the
    // restart into the lobby; only logs without a reward row.
    void OnReinCarnation_HIGH_CLASS();

    void PlayLobbySound();
    // Opens the help pages unless they are open.
    void ShowTutorial();
    // The pointer is over a UI object (the 3D ray from the main UI camera, then the 2D one); false without one.
    bool IsTouchUI() const;
    // Puts the object and all below it into the named layer.
    static void SetLayer(fen::GameObject* gObj, const std::string& strLayer);

    static constexpr int kBaseAdvertiseRewardGem = 50;
    static constexpr int kAdvertiseRewardGemStep = 5;
    static constexpr int kMaxAdvertiseRewardGem = 1000;
    static constexpr std::int64_t kAdvertiseRemoveGem = 3000;

    // Shows or hides the root object's start-up logo; nothing without a root object.
    void SetLogo(bool bActive);
    // Always false: there is no editor.
    static bool IsEditorMode() { return GameUtil::IsEditorMode(); }

    // The angle from fwd to targetDir in degrees, 0 up to (not including) 360, turning about the up axis.
    static float GetContAngle(const glm::vec3& fwd, const glm::vec3& targetDir);
    static int AngleDir(const glm::vec3& fwd, const glm::vec3& targetDir, const glm::vec3& up);

  private:
    float m_fTimeScale = 1.0f;
    float m_fGameSpeed = 1.0f;
    float m_fBattleSpeed = 1.0f;
    std::optional<std::vector<int>> m_NewRelicList;
};
