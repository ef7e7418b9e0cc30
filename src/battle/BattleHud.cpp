#include "battle/BattleHud.h"

#include "framework/Singleton.h"

namespace {

// Holds the installed HUD; made with the null one and reset with the other singletons.
class BattleHudSlot : public Singleton<BattleHudSlot> {
    friend class Singleton<BattleHudSlot>;
    BattleHudSlot() = default;

  public:
    std::shared_ptr<BattleHud> m_hud = std::make_shared<BattleHud>();
};

}  // namespace

BattleHud& BattleHud::Instance() {
    return *BattleHudSlot::Instance().m_hud;
}

void BattleHud::Install(std::shared_ptr<BattleHud> hud) {
    BattleHudSlot::Instance().m_hud = hud ? std::move(hud) : std::make_shared<BattleHud>();
}
