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

    glm::vec4 GetRelicColor(RELIC_GRADE eGRADE) const;
    void AddNewRlicID(int iRelicID);
    void RemoveNewRelicID(int iRelicID);
    bool IsNewRelic(int iRelicID) const;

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
