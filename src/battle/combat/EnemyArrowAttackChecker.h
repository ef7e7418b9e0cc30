#pragma once
// EnemyArrowAttackChecker: an enemy archer's bow or a catapult's arm. Each hit window of an attack launches one
// projectile of the unit's row at its target; the window or the attack ending arms it again.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace fen {
class Template;
}  // namespace fen
class AIProcessor;

class EnemyArrowAttackChecker : public fen::Component {
  public:
    static constexpr const char* ARROW_PATH_ROOT = "Character_Enemy/Arrow/";

    // The unit's root object and its processor; loads the projectile of the unit's enemy soldier row.
    void Init(fen::GameObject* gRoot);

    fen::GameObject* ROOT() const { return m_gRoot.Get(); }
    // This window has fired.
    bool IS_ATTACK() const { return m_bAttack; }
    bool HasArrowPrefab() const { return m_ArrowPrefab != nullptr; }

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    fen::Ref<fen::GameObject> m_gRoot;
    fen::Ref<AIProcessor> m_AIProcessor;
    bool m_bAttack = false;
    std::shared_ptr<const fen::Template> m_ArrowPrefab;
};
