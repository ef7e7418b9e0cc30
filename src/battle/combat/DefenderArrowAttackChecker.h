#pragma once
// DefenderArrowAttackChecker: a player archer's bow. Each hit window of an attack looses one arrow at the unit's
// target; the window or the attack ending arms it again.

#include <memory>

#include "battle/combat/DefenderWeaponAttackCheckerBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace fen {
class Template;
}  // namespace fen
class DefenderProcessor;

class DefenderArrowAttackChecker : public DefenderWeaponAttackCheckerBase {
  public:
    static constexpr const char* ARROW_PATH = "Character/Arrow/Normal";

    // The unit's root object and its processor.
    void Init(fen::GameObject* gRoot);

    fen::GameObject* ROOT() const { return m_gRoot.Get(); }
    // This window has fired.
    bool IS_ATTACK() const { return m_bAttack; }

  protected:
    // Loads the arrow template.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    fen::Ref<fen::GameObject> m_gRoot;
    fen::Ref<DefenderProcessor> m_dProcessor;
    bool m_bAttack = false;
    std::shared_ptr<const fen::Template> m_ArrowPrefab;
};
