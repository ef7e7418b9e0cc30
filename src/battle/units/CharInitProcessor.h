#pragma once
// CharInitProcessor: the character's physics body and the two animation rates, which follow the game's time scale
// every update so slow motion, the tutorial freeze and the battle speed reach the attack and walk animations.

#include <cstdint>
#include <memory>
#include <string>

namespace fen {
class Animator;
class AnimatorController;
}  // namespace fen

class BattleCharUser;

class CharInitProcessor {
  public:
    explicit CharInitProcessor(BattleCharUser* battleCharUser) : m_battleCharUser(battleCharUser) {}

    // Gives the object its body when it has none and names the two rate parameters.
    void InitBattleChar();
    // Stores both rates (at time scale 1) and writes them unscaled.
    void RefreshAniSpeed(float fAttackAniSpeed, float fMoveAniSpeed);
    // Writes both rates times the game's time scale while the animator is active and enabled.
    void Update();

    float GetOriginAttackAniSpeed() const { return m_fOrigin_AttackAniSpeed; }
    float GetOriginMoveAniSpeed() const { return m_fOrigin_MoveAniSpeed; }

  private:
    void WriteRates(float fAttack, float fMove, bool bOnlyActive);

    BattleCharUser* m_battleCharUser;
    std::string m_strAttackSpeedKey;
    float m_fOrigin_AttackAniSpeed = 1.0f;
    std::string m_strMoveSpeedKey;
    float m_fOrigin_MoveAniSpeed = 1.0f;
    // The two rates' parameter indexes in the controller they were found in (held, so that no other controller
    // takes its address); -1 when it has none, and the name is written, as it logs.
    std::shared_ptr<const fen::AnimatorController> m_rateController;
    int m_iAttackSpeedIndex = -1;
    int m_iMoveSpeedIndex = -1;
    // The rates last written and where, under the animators' parameter resets then: the same numbers written again
    // change nothing, and reaching the animator's parameters waits on memory a few times each update.
    const fen::Animator* m_ratesAnimator = nullptr;
    std::uint64_t m_uRatesResets = 0;
    float m_fRatesAttack = 0.0f;
    float m_fRatesMove = 0.0f;
};
